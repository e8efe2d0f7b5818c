#pragma once
// Markup and text of a subtree: inner and outer HTML as browsers serialise
// them, and the rendered text of an element (inner text).
#include <string>

#include "engines/native/Element.h"

namespace pelmora::native {

std::u16string SerializeChildren(const TElement& element);
std::u16string SerializeElement(const TElement& element);
// White space collapsed as rendering does; block boundaries become "\r\n";
// script, style and other unrendered content is left out.
std::u16string RenderedText(const TElement& element);
bool IsVoidElement(std::u16string_view tag);

}  // namespace pelmora::native
