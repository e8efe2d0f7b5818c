/*
 * Finds the forms of a browser's document and of its embedded browsers, depth first, and hands
 * each to a callback as a TScannedForm with its resolved action URL, method and FormID number. One
 * counter, passed by reference through the recursion, numbers the forms that carry no FormID yet,
 * so numbers stay distinct across frames. A form or frame that throws is skipped alone.
 */
#include "bho/FormScan.h"

#include <charconv>

#include "bho/ElementAttributes.h"
#include "bho/EmbeddedBrowsers.h"
#include "bho/TextNormalization.h"
#include "bho/UrlUtils.h"
#include "common/ErrorReport.h"
#include "common/PageSiteCodes.h"
#include "platform/com/WideText.h"

namespace pelmora::bho {

namespace {

// The whole text must parse as one number: "12" gives 12, while "12a" or " 12" throws, and the
// caller then skips that form.
std::int32_t ParseFormId(const std::u16string& text) {
  std::string digits = com::ToUtf8(text);
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size())
    throw Exception("the form's FormID is not a number");
  return value;
}

std::int32_t NumberForm(const ComPtr<dom::IHTMLElement>& form, std::int32_t& nextFormId) {
  auto current = GetElementAttribute(form, kFormIdAttribute);
  if (current && !current->empty()) return ParseFormId(*current);
  // A form seen by an earlier scan keeps its number; a new one takes the counter: with nextFormId
  // 3 it gets 3 and the counter moves to 4.
  std::int32_t id = nextFormId++;
  form->SetAttribute(kFormIdAttribute, com::Variant(id), 0);
  return id;
}

void ScanDocumentForms(const ComPtr<dom::IWebBrowser2>& browser, std::int32_t& nextFormId,
                       const std::function<void(const TScannedForm&)>& onForm) {
  Guarded(site::kScanForms, [&] {
    auto document = browser->Document().query<dom::IHTMLDocument2>();
    if (!document) return;
    auto url = document->URL();
    auto origin = document->Origin();
    auto forms = document->Forms();
    std::int32_t length = forms->Length();
    for (std::int32_t i = 0; i < length; ++i) {
      try {
        auto element = forms->Item(i);
        auto form = element.query<dom::IHTMLFormElement>();
        if (!form) continue;
        TScannedForm scanned;
        scanned.ActionUrl = FormActionUrl(document, form);
        scanned.FormId = NumberForm(element, nextFormId);
        scanned.Form = form;
        scanned.Browser = browser;
        scanned.DocumentUrl = url;
        scanned.Origin = origin;
        scanned.Method = AsciiLowerCase(form->Method());
        if (scanned.Method.empty()) scanned.Method = u"get";
        onForm(scanned);
      } catch (const std::exception&) {
        // this form is skipped
      }
    }
    // Frames are scanned after this document's forms and share the same counter.
    for (const auto& frame : EmbeddedBrowsers(ComPtr<com::IUnknown>(document.get()))) {
      try {
        ScanDocumentForms(frame, nextFormId, onForm);
      } catch (const std::exception&) {
        // this frame is skipped
      }
    }
  });
}

}  // namespace

std::u16string FormActionUrl(const ComPtr<dom::IHTMLDocument2>& document,
                             const ComPtr<dom::IHTMLFormElement>& form) {
  // The form's action is resolved against the document's base URL, then normalized.
  return NormalizeUrl(CombineUrl(document->BaseURL(), form->Action()));
}

void ScanForms(const ComPtr<dom::IWebBrowser2>& browser, std::int32_t& nextFormId,
               const std::function<void(const TScannedForm&)>& onForm) {
  ScanDocumentForms(browser, nextFormId, onForm);
}

}  // namespace pelmora::bho
