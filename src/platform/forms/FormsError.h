#pragma once
// Misuse of the forms layer: a duplicate component name, a modal run without
// a presenter, a timer on a thread without a message loop.
#include <stdexcept>

namespace pelmora::forms {

class EFormsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A presenter could not perform or deliver the user's act (a scripted act
// that cannot happen, say). It passes through event handlers to whoever
// drives the presenter instead of being shown as the handler's error.
class EPresenterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pelmora::forms
