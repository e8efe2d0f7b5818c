// Select lists and their options: selection rules of single and multiple
// lists, option texts and values.
#include "engines/native/Collection.h"
#include "engines/native/Document.h"
#include "engines/native/Element.h"
#include "engines/native/Text.h"

namespace pelmora::native {

// The option list is cached against the document's change clock and rebuilt only when the tree has
// changed since the last build. Without an owner document it is rebuilt on every call.
const std::vector<TElement*>& TElement::ListOptions() const {
  TDocument* document = OwnerDocument();
  if (document && !document->Changes().TreeChangedSince(controlsVersion_)) return controls_;
  controls_.clear();
  for (const auto& child : children_) {
    if (!child.element) continue;
    // Only options that are children of this element, or children of an optgroup child, are
    // collected. An option nested any deeper is not part of the list.
    if (child.element->Is(u"option"))
      controls_.push_back(child.element.get());
    else if (child.element->Is(u"optgroup"))
      for (const auto& inner : child.element->children_)
        if (inner.element && inner.element->Is(u"option")) controls_.push_back(inner.element.get());
  }
  controlsVersion_ = document ? document->Changes().Now() : 0;
  return controls_;
}

TElement* TElement::OwningSelect() const {
  TElement* up = parent_;
  // An option belongs to the select that is its parent, or the parent of its optgroup. Otherwise
  // there is no owning select and Index() gives -1.
  if (up && up->Is(u"optgroup")) up = up->parent_;
  return up && up->Is(u"select") ? up : nullptr;
}

void TElement::ResetSelection() {
  const auto& options = ListOptions();
  bool multiple = HasAttribute(u"multiple");
  TElement* last = nullptr;
  for (TElement* option : options) {
    // Each option's state is reset from its selected attribute. In a single list each newly
    // selected option clears the previous one, so the last option with the attribute wins.
    option->selected_ = option->HasAttribute(u"selected");
    if (option->selected_ && !multiple) {
      if (last) last->selected_ = false;
      last = option;
    }
  }
  // A drop-down list always shows one option: the first that can be chosen.
  auto size = ParseNonNegative(Attr(u"size"));
  // Example: no option has the selected attribute, and size is missing or 1. The first option that
  // is not disabled gets selected. A list with size 4 or a multiple list may show none selected.
  if (!multiple && !last && size <= 1) {
    for (TElement* option : options) {
      if (!option->IsDisabledControl()) {
        option->selected_ = true;
        break;
      }
    }
  }
}

void TElement::SelectByValue(const std::u16string& value) {
  bool found = false;
  for (TElement* option : ListOptions()) {
    // Only the first option whose value matches is selected and every other option is cleared, in
    // multiple lists as well. With no match, nothing stays selected.
    option->selected_ = !found && option->CurrentValue() == value;
    found = found || option->selected_;
  }
  LiveDocument().Changes().CheckedChanged();
}

bool TElement::Multiple() { return LiveDocument(), HasAttribute(u"multiple"); }

std::int32_t TElement::SelectedIndex() {
  LiveDocument();
  const auto& options = ListOptions();
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i]->selected_) return static_cast<std::int32_t>(i);
  return -1;
}

void TElement::SetSelectedIndex(std::int32_t index) {
  TDocument& document = LiveDocument();
  const auto& options = ListOptions();
  for (std::size_t i = 0; i < options.size(); ++i)
    options[i]->selected_ = static_cast<std::int32_t>(i) == index;
  document.Changes().CheckedChanged();
}

ComPtr<IHTMLElementCollection> TElement::Options() {
  TDocument& document = LiveDocument();
  // The lambda holds a counted reference to the element, so the collection can rebuild its options
  // through ListOptions() for as long as the collection lives.
  ComPtr<TElement> self(this);
  return MakeCollection(document, ComPtr<IHTMLElement>(this),
                        [self](std::vector<TElement*>& out) { out = self->ListOptions(); });
}

Variant TElement::OnChange() { return EventHandler(u"onchange"); }

void TElement::SetOnChange(const Variant& handler) { SetEventHandler(u"onchange", handler); }

Variant TElement::OnClick() { return EventHandler(u"onclick"); }

void TElement::SetOnClick(const Variant& handler) { SetEventHandler(u"onclick", handler); }

bool TElement::Selected() { return LiveDocument(), selected_; }

void TElement::SetSelected(bool selected) {
  TDocument& document = LiveDocument();
  TElement* list = OwningSelect();
  // Selecting an option in a single list first clears every option of that list. Deselecting, or
  // any change in a multiple list, touches only this option.
  if (selected && list && !list->HasAttribute(u"multiple"))
    for (TElement* option : list->ListOptions()) option->selected_ = false;
  selected_ = selected;
  document.Changes().CheckedChanged();
}

bool TElement::DefaultSelected() { return LiveDocument(), HasAttribute(u"selected"); }

// This changes only the attribute. The current selection stays as it is until ResetSelection runs.
void TElement::SetDefaultSelected(bool selected) {
  if (selected)
    SetAttr(u"selected", u"");
  else
    RemoveAttribute(u"selected", 0);
}

std::u16string TElement::Text() {
  LiveDocument();
  // The text is the option's text content with white space collapsed.
  return CollapseWhiteSpace(TextContent());
}

void TElement::SetText(const std::u16string& text) { SetInnerText(text); }

std::int32_t TElement::Index() {
  LiveDocument();
  // The index is the option's position in the owning select's option list, counting options inside
  // optgroups.
  if (TElement* list = OwningSelect()) {
    const auto& options = list->ListOptions();
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i] == this) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace pelmora::native
