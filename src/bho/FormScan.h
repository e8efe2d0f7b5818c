#pragma once
// The scan of a window's forms: every FORM of the top document and of every
// frame, in document order and depth first, gets its page-wide number in the
// "FormID" attribute (kept over rescans), its action made absolute against
// its document and normalised, and its method.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

using com::ComPtr;

inline constexpr char16_t kFormIdAttribute[] = u"FormID";

struct TScannedForm {
  std::int32_t FormId = 0;
  ComPtr<dom::IHTMLFormElement> Form;
  ComPtr<dom::IWebBrowser2> Browser;
  std::u16string DocumentUrl;
  // The origin of the form's document as its engine gives it; empty when opaque.
  std::u16string Origin;
  std::u16string ActionUrl;  // absolute and normalised
  std::u16string Method;     // lower case; "get" when the form names none
};

// Reports each form found; `nextFormId` numbers the forms that have no
// number yet. A form whose action cannot be made absolute, or whose "FormID"
// is not a number, is skipped; so is a frame that fails.
void ScanForms(const ComPtr<dom::IWebBrowser2>& browser, std::int32_t& nextFormId,
               const std::function<void(const TScannedForm&)>& onForm);

// The form's action made absolute against the document's own address (its
// BASE element honoured, as the browser does when it submits), normalised.
std::u16string FormActionUrl(const ComPtr<dom::IHTMLDocument2>& document,
                             const ComPtr<dom::IHTMLFormElement>& form);

}  // namespace pelmora::bho
