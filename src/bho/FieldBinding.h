#pragma once
// The visible mark of a field bound to a profile field: the "Profile field"
// attribute, a light blue background and the tooltip "bind with <name>".
#include <string>

#include "platform/dom/Element.h"

namespace pelmora::bho {

using com::ComPtr;

// What the mark needs of the change tracking of bound fields: forget an
// element, and watch one so that the user's first change removes its mark.
class IBindingTracker {
 public:
  virtual void UntrackElement(const ComPtr<dom::IHTMLElement>& element) = 0;
  virtual void TrackElementChange(const ComPtr<dom::IHTMLElement>& element) = 0;

 protected:
  ~IBindingTracker() = default;
};

inline constexpr char16_t kProfileFieldAttribute[] = u"Profile field";
inline constexpr char16_t kBindingColour[] = u"lightblue";

// Marks the element as bound to the profile field, or unmarks it for an
// empty name. Failures end the operation quietly.
void MarkFieldBinding(const ComPtr<dom::IHTMLElement>& element, const std::u16string& profileField,
                      IBindingTracker* tracker);

}  // namespace pelmora::bho
