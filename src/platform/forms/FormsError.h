#pragma once
// Misuse of the forms layer: a duplicate component name, a modal run without
// a presenter, a timer on a thread without a message loop.
#include <stdexcept>

namespace pelmora::forms {

class EFormsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pelmora::forms
