/*
 * Writes one value into one page field. FillElement checks the lower-cased tag and, with the
 * matching interface, passes the value to FillInputElement, FillTextAreaElement or
 * FillSelectElement. Check boxes and radio buttons change state only through Click. Text goes in
 * through SetValue, cut to the field's maximum length. Each function runs its work inside Guarded
 * under its own site code.
 */
#include "bho/FieldFilling.h"

#include "bho/ElementAttributes.h"
#include "bho/RequireInterface.h"
#include "bho/SelectFilling.h"
#include "bho/TextInputTypes.h"
#include "bho/ValueKinds.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "platform/dom/SelectElement.h"

namespace pelmora::bho {

namespace {

const std::u16string& FirstAlternative(const Alternatives& alternatives) {
  // The empty string is static, so the reference returned for an empty list stays valid after the
  // call.
  static const std::u16string kNone;
  return alternatives.empty() ? kNone : alternatives.front();
}

// Cuts text to at most maxLength code units without splitting a surrogate
// pair, which would leave the field holding half a character.
std::u16string CutToLength(std::u16string text, std::int32_t maxLength) {
  // A negative maximum leaves the text whole. For "ab" followed by a surrogate pair (4 units) and
  // a maximum of 3, unit 2 is a high surrogate, so the cut keeps 2 units, "ab".
  if (maxLength < 0 || text.size() <= static_cast<std::size_t>(maxLength)) return text;
  std::size_t length = static_cast<std::size_t>(maxLength);
  if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  text.resize(length);
  return text;
}

void Click(const com::ComPtr<dom::IHTMLInputElement>& input) {
  RequireInterface<dom::IHTMLElement>(input)->Click();
}

}  // namespace

bool FillInputElement(const com::ComPtr<dom::IHTMLInputElement>& input, std::int32_t,
                      const std::u16string& value, const Alternatives& alternatives) {
  return Guarded(site::kFillInputElement, [&] {
    std::u16string type = AsciiLowerCase(input->Type());
    // Only the exact text "true" asks for checked; "True" or "1" asks for unchecked.
    bool wantChecked = value == u"true";
    if (type == u"checkbox") {
      // A check box already in the wanted state is not clicked, yet this still answers true.
      if (input->Checked() != wantChecked) Click(input);
      return true;
    }
    if (type == u"radio") {
      // A wanted "false" on a radio button answers true with no click.
      if (!input->Checked() && wantChecked) Click(input);
      return true;
    }
    // Types that IsTextInputType rejects answer false and are not written.
    if (!IsTextInputType(type)) return false;
    // An empty value takes the first alternative; with no alternatives as well, the field is set
    // to empty text.
    const std::u16string& text = value.empty() ? FirstAlternative(alternatives) : value;
    input->SetValue(CutToLength(text, input->MaxLength()));
    return true;
  });
}

bool FillTextAreaElement(const com::ComPtr<dom::IHTMLTextAreaElement>& textArea, std::int32_t kind,
                         const std::u16string& value, const Alternatives& alternatives) {
  return Guarded(site::kFillTextAreaElement, [&] {
    // For keyword and synonym kinds the first alternative is written even when the value is not
    // empty. Other kinds write the value even when it is empty. Unlike text inputs, there is no
    // fallback and no length cut.
    bool byAlternative = IsValueKind(kind, vkKeywords) || IsValueKind(kind, vkSynonyms);
    textArea->SetValue(byAlternative ? FirstAlternative(alternatives) : value);
    return true;
  });
}

bool FillElement(const com::ComPtr<dom::IHTMLElement>& element, std::int32_t kind,
                 const std::u16string& value, const Alternatives& alternatives,
                 const TLexicon& lexicon) {
  return Guarded(site::kFillElement, [&] {
    std::u16string tag = AsciiLowerCase(element->TagName());
    if (tag == u"input") {
      return FillInputElement(RequireInterface<dom::IHTMLInputElement>(element), kind, value,
                              alternatives);
    }
    if (tag == u"select") {
      return FillSelectElement(RequireInterface<dom::IHTMLSelectElement>(element), kind, value,
                               alternatives, lexicon);
    }
    if (tag == u"textarea") {
      return FillTextAreaElement(RequireInterface<dom::IHTMLTextAreaElement>(element), kind, value,
                                 alternatives);
    }
    // Any tag other than the three field tags answers false.
    return false;
  });
}

}  // namespace pelmora::bho
