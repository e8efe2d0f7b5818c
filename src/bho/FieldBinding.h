#pragma once
// The visible mark of a field bound to a profile field: the attribute
// "Profile field" naming it, a "lightblue" background and the tooltip
// "bind with <name>". A marked field is watched so that the user's first
// change of its value takes the mark away again.
#include <string>

#include "bho/ElementChangingTracker.h"
#include "platform/dom/Element.h"

namespace pelmora {

inline constexpr const char16_t* kProfileFieldAttribute = u"Profile field";

// Marks the element as bound to profileField, or unmarks it for an empty
// name; it is untracked first and tracked anew when marked. Failures end the
// operation quietly: a mark is a help to the user, never worth an error.
void MarkFieldBinding(const com::ComPtr<dom::IHTMLElement>& element,
                      const std::u16string& profileField, TElementChangingTracker& tracker);

}  // namespace pelmora
