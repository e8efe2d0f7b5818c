// What a person reads as a form field's label (IHTMLElement::LabelText); the
// remote engines' page script reads it by the same rules.
#include "engines/native/Document.h"
#include "engines/native/Element.h"
#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

// Elements whose text is no label: scripts, styles and the texts of
// controls (a list's options, a text area's content).
bool HoldsNoLabelText(const TElement& element) {
  return element.Is(u"script") || element.Is(u"style") || element.Is(u"select") ||
         element.Is(u"textarea") || element.Is(u"option") || element.Is(u"button");
}

bool IsControl(const TElement& element) {
  if (element.Is(u"input")) return element.InputType() != u"hidden";
  return element.Is(u"select") || element.Is(u"textarea") || element.Is(u"button");
}

void AppendLabelText(const TElement& element, std::u16string& text) {
  if (HoldsNoLabelText(element)) return;
  for (const auto& child : element.Children()) {
    if (child.element)
      AppendLabelText(*child.element, text);
    else
      text += child.text;
  }
}

std::u16string LabelTextOf(const TElement& element) {
  std::u16string text;
  AppendLabelText(element, text);
  return CollapseWhiteSpace(text);
}

bool HoldsControl(const TElement& element) {
  if (IsControl(element)) return true;
  for (const auto& child : element.Children())
    if (child.element && HoldsControl(*child.element)) return true;
  return false;
}

void Add(std::u16string& texts, const std::u16string& text) {
  if (text.empty()) return;
  if (!texts.empty()) texts += u'\n';
  texts += text;
}

// The text just before the field: the nearest sibling before it (or before
// one of its first three ancestors) that holds text, unless a control comes
// first; forms and the page's body end the climb.
std::u16string PrecedingText(const TElement& field) {
  constexpr int kLevels = 3;
  const TElement* node = &field;
  for (int level = 0; level <= kLevels && node->Parent(); ++level) {
    const TElement* parent = node->Parent();
    const auto& children = parent->Children();
    std::size_t index = 0;
    while (index < children.size() && children[index].element.get() != node) ++index;
    for (std::size_t i = index; i-- > 0;) {
      const auto& child = children[i];
      if (child.element && HoldsControl(*child.element)) return {};
      std::u16string text = child.element ? LabelTextOf(*child.element) : CollapseWhiteSpace(child.text);
      if (!text.empty()) return text;
    }
    if (parent->Is(u"form") || parent->Is(u"body") || parent->Is(u"fieldset")) return {};
    node = parent;
  }
  return {};
}

}  // namespace

std::u16string TElement::LabelText() {
  TDocument& document = LiveDocument();
  std::u16string texts;
  std::u16string ids = Attr(u"aria-labelledby");
  for (std::size_t start = 0; start < ids.size();) {
    std::size_t end = ids.find_first_of(u" \t\n\r\f", start);
    if (end == std::u16string::npos) end = ids.size();
    if (end > start)
      if (TElement* named =
              document.ElementById(std::u16string_view(ids).substr(start, end - start)))
        Add(texts, LabelTextOf(*named));
    start = end + 1;
  }
  std::u16string id = Attr(u"id");
  const TElement* wrapping = nullptr;
  for (const TElement* up = Parent(); up && !wrapping; up = up->Parent())
    if (up->Is(u"label")) wrapping = up;
  if (!id.empty()) {
    for (const TElement* label : document.LabelsFor(id))
      if (label != wrapping) Add(texts, LabelTextOf(*label));
  }
  if (wrapping) Add(texts, LabelTextOf(*wrapping));
  if (texts.empty()) texts = PrecedingText(*this);
  return texts;
}

}  // namespace pelmora::native
