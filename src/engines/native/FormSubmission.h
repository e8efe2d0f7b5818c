#pragma once
// What a form sends: the form data set of its controls, encoded as
// application/x-www-form-urlencoded, in the query of a GET or the body of a POST.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engines/native/Document.h"

namespace pelmora::native {

using FormDataSet = std::vector<std::pair<std::u16string, std::u16string>>;

struct TFormRequest {
  std::u16string url;
  bool post = false;
  std::vector<std::uint8_t> body;
  std::u16string headers;
  std::u16string target;
};

// The successful controls of the form in order; `submitter` is the control
// that submitted it (or null).
FormDataSet BuildFormDataSet(TElement& form, TElement* submitter);
std::string UrlEncodeFormData(const FormDataSet& data);
TFormRequest BuildFormRequest(TDocument& document, TElement& form, TElement* submitter);

}  // namespace pelmora::native
