#include "bho/FieldBinding.h"

namespace pelmora {

void MarkFieldBinding(const com::ComPtr<dom::IHTMLElement>& element,
                      const std::u16string& profileField, TElementChangingTracker& tracker) {
  if (!element) return;
  try {
    UntrackElement(tracker, element);
    auto style = element->Style();
    element->SetAttribute(kProfileFieldAttribute, com::Variant(std::u16string()));
    if (style) style->SetBackgroundColor(u"");
    element->SetTitle(u"");
    if (profileField.empty()) return;
    if (style) style->SetBackgroundColor(u"lightblue");
    element->SetAttribute(kProfileFieldAttribute, com::Variant(profileField));
    element->SetTitle(u"bind with <" + profileField + u">");
    TrackElementChange(tracker, element);
  } catch (const std::exception&) {
  }
}

}  // namespace pelmora
