/*
 * Gathers a form element's signals into a TFieldSignals. Tag, type and name come from the caller;
 * the id, attributes, label text and a list's option texts are read from the element itself.
 */
#include "bho/FieldSignals.h"

#include "bho/ElementAttributes.h"
#include "bho/FieldBinding.h"
#include "bho/TextNormalization.h"
#include "platform/dom/SelectElement.h"

namespace pelmora::bho {

TFieldSignals ReadFieldSignals(const com::ComPtr<dom::IHTMLElement>& element,
                               const std::u16string& tag, const std::u16string& type,
                               const std::u16string& name) {
  TFieldSignals signals;
  signals.Tag = tag;
  signals.Type = type;
  signals.Name = name;
  signals.Id = element->Id();
  // A missing attribute reads as empty text, so absent and empty look the same in these signals.
  auto attribute = [&](const char16_t* attributeName) {
    return GetElementAttribute(element, attributeName).value_or(u"");
  };
  signals.Autocomplete = attribute(u"autocomplete");
  signals.AriaLabel = attribute(u"aria-label");
  signals.Placeholder = attribute(u"placeholder");
  // A field this filler marked carries the mark's title, not the page's.
  if (!GetElementAttribute(element, kProfileFieldAttribute)) signals.Title = attribute(u"title");
  // Read-only and disabled go by the attribute's presence alone, so any value of the attribute
  // counts.
  signals.ReadOnly = GetElementAttribute(element, u"readonly").has_value();
  signals.Disabled = GetElementAttribute(element, u"disabled").has_value();
  signals.Label = element->LabelText();
  // Only list elements give options; items that are not option elements are skipped.
  if (auto select = element.query<dom::IHTMLSelectElement>()) {
    for (std::int32_t i = 0, n = select->Length(); i < n; ++i)
      if (auto option = select->Item(i).query<dom::IHTMLOptionElement>())
        signals.Options.push_back(TrimControls(option->Text()));
  }
  return signals;
}

}  // namespace pelmora::bho
