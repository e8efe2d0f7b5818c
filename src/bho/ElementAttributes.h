#pragma once
// Reading and writing an element's attributes by name (case-insensitive).
#include <optional>
#include <string>

#include "platform/dom/Element.h"

namespace pelmora::bho {

using com::ComPtr;

// The attribute's value as text, or none when it is missing or null.
std::optional<std::u16string> GetElementAttribute(const ComPtr<dom::IHTMLElement>& element,
                                                  const std::u16string& name);
void SetElementAttribute(const ComPtr<dom::IHTMLElement>& element, const std::u16string& name,
                         const std::u16string& value);
// The "type" attribute, lower-cased (ASCII); empty when missing.
std::u16string GetTypeAttribute(const ComPtr<dom::IHTMLElement>& element);
std::u16string AsciiLowerCase(std::u16string text);

}  // namespace pelmora::bho
