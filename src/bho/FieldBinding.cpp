/*
 * Sets or clears the visible binding mark on an element, keeping the tracker in step so that the
 * user's first change can remove the mark.
 */
#include "bho/FieldBinding.h"

#include "bho/ElementAttributes.h"
#include "common/ErrorReport.h"
#include "common/PageSiteCodes.h"

namespace pelmora::bho {

void MarkFieldBinding(const ComPtr<dom::IHTMLElement>& element, const std::u16string& profileField,
                      IBindingTracker* tracker) {
  if (!element) return;
  try {
    Guarded(site::kMarkFieldBinding, [&] {
      // The old mark and its tracking are cleared first, so remarking does not stack sinks on one
      // element, and an empty name ends unmarked.
      if (tracker) tracker->UntrackElement(element);
      SetElementAttribute(element, kProfileFieldAttribute, u"");
      element->Style()->SetBackgroundColor(u"");
      element->SetTitle(u"");
      if (profileField.empty()) return;
      element->Style()->SetBackgroundColor(kBindingColour);
      SetElementAttribute(element, kProfileFieldAttribute, profileField);
      element->SetTitle(u"bind with <" + profileField + u">");
      // Tracking starts after the mark is complete, so the sink's initial value is the field's
      // value at marking time.
      if (tracker) tracker->TrackElementChange(element);
    });
  } catch (const std::exception&) {
    // A mark that cannot be shown leaves the page as it is.
  }
}

}  // namespace pelmora::bho
