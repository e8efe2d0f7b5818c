#pragma once
// The inline style of an element, read from and written to its "style"
// attribute, one declaration at a time.
#include <functional>
#include <string>

#include "engines/native/Element.h"

namespace pelmora::native {

ComPtr<dom::IHTMLStyle> MakeStyle(ComPtr<TElement> owner, std::function<std::u16string()> read,
                                  std::function<void(const std::u16string&)> write);

// The value of one declaration of a style text ("" when absent).
std::u16string StyleProperty(std::u16string_view style, std::u16string_view property);
// The style text with the declaration set, replaced or (empty value) removed.
std::u16string WithStyleProperty(std::u16string_view style, std::u16string_view property,
                                 const std::u16string& value);

}  // namespace pelmora::native
