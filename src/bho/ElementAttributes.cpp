/*
 * Reads and writes element attributes as text, each inside Guarded with its own site code, and
 * lower-cases the type attribute.
 */
#include "bho/ElementAttributes.h"

#include "common/ErrorReport.h"
#include "common/PageSiteCodes.h"

namespace pelmora::bho {

// Only A-Z are shifted by 32 to a-z; other characters, non-ASCII capitals included, stay as they
// are.
std::u16string AsciiLowerCase(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

std::optional<std::u16string> GetElementAttribute(const ComPtr<dom::IHTMLElement>& element,
                                                  const std::u16string& name) {
  return Guarded(site::kGetElementAttribute, [&]() -> std::optional<std::u16string> {
    com::Variant value = element->GetAttribute(name, 0);
    // A missing or null value becomes none rather than empty text, so callers can tell an absent
    // attribute from an empty one.
    if (value.isEmptyOrNull()) return std::nullopt;
    return value.toWideString();
  });
}

void SetElementAttribute(const ComPtr<dom::IHTMLElement>& element, const std::u16string& name,
                         const std::u16string& value) {
  Guarded(site::kSetElementAttribute, [&] { element->SetAttribute(name, com::Variant(value), 0); });
}

std::u16string GetTypeAttribute(const ComPtr<dom::IHTMLElement>& element) {
  return Guarded(site::kGetTypeAttribute, [&] {
    // A missing type reads as empty; "TEXT" becomes "text".
    return AsciiLowerCase(GetElementAttribute(element, u"type").value_or(u""));
  });
}

}  // namespace pelmora::bho
