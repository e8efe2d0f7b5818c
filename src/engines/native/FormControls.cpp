// Form controls: input types, values, checked states, limits, form owners
// and the form's list of controls.
#include <map>

#include "engines/native/Collection.h"
#include "engines/native/Document.h"
#include "engines/native/Element.h"
#include "engines/native/Text.h"
#include "platform/dom/DomError.h"

namespace pelmora::native {

namespace {

// The largest 32-bit signed value. MaxLength reports it whenever ParseNonNegative gives a negative
// result for the maxlength attribute.
constexpr std::int32_t kNoMaxLength = 2147483647;

// The known type the attribute names (ASCII case and surrounding white
// space ignored), or "text".
std::u16string_view KnownInputType(std::u16string_view written) {
  // The view returned is an entry of this static table and not `written`, so it outlives the
  // attribute string and can be compared with lowercase literals. Example: " CheckBox " is trimmed
  // to "CheckBox", matches "checkbox" and that entry is returned.
  static constexpr std::u16string_view types[] = {
      u"hidden",   u"text",  u"search", u"tel",      u"url",   u"email",
      u"password", u"date",  u"month",  u"week",     u"time",  u"datetime-local",
      u"number",   u"range", u"color",  u"checkbox", u"radio", u"file",
      u"submit",   u"image", u"reset",  u"button"};
  while (!written.empty() && IsHtmlSpace(written.front())) written.remove_prefix(1);
  while (!written.empty() && IsHtmlSpace(written.back())) written.remove_suffix(1);
  for (auto known : types)
    if (EqualsIgnoringAsciiCase(known, written)) return known;
  // Unknown and empty values, such as "foo" or "", fall back to "text".
  return u"text";
}

// Types whose value is what the user typed, with line breaks removed.
bool TakesTypedValue(std::u16string_view type) {
  // Every other type counts as typed, including "text" itself, which unknown types become.
  return type != u"hidden" && type != u"submit" && type != u"image" && type != u"reset" &&
         type != u"button" && type != u"checkbox" && type != u"radio" && type != u"file";
}

std::u16string WithoutLineBreaks(std::u16string value) {
  // CR and LF are removed rather than replaced, so "a\r\nb" becomes "ab".
  std::erase_if(value, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  return value;
}

}  // namespace

// With no type attribute this returns "text" without the table scan.
std::u16string_view TElement::InputType() const {
  const auto* type = FindAttribute(u"type");
  return type ? KnownInputType(*type) : u"text";
}

// Only "button" and "reset" are kept. A missing, unknown or input-only type such as "checkbox"
// yields "submit".
std::u16string_view TElement::ButtonType() const {
  auto type = KnownInputType(Attr(u"type"));
  return type == u"button" || type == u"reset" ? type : u"submit";
}

// Image inputs submit as well as submit inputs. Buttons submit unless their type is button or
// reset.
bool TElement::IsSubmitControl() const {
  if (Is(u"input")) {
    auto type = InputType();
    return type == u"submit" || type == u"image";
  }
  return Is(u"button") && ButtonType() == u"submit";
}

// Image inputs pass this test. FormControls removes them separately.
bool TElement::IsListedControl() const {
  return Is(u"input") || Is(u"select") || Is(u"textarea") || Is(u"button") || Is(u"fieldset") ||
         Is(u"object") || Is(u"output");
}

// Walks every ancestor, not just the parent. A disabled fieldset disables any descendant, while a
// disabled optgroup counts only when this element is an option.
bool TElement::IsDisabledControl() const {
  if (HasAttribute(u"disabled")) return true;
  for (TElement* up = parent_; up; up = up->parent_)
    if ((up->Is(u"fieldset") || (Is(u"option") && up->Is(u"optgroup"))) &&
        up->HasAttribute(u"disabled"))
      return true;
  return false;
}

// A form attribute takes precedence. If its id names nothing, or names a non-form element, the
// result is null with no fallback to ancestors.
TElement* TElement::FormOwner() const {
  if (const auto* formId = FindAttribute(u"form")) {
    TDocument* document = OwnerDocument();
    TElement* form = document ? document->ElementById(*formId) : nullptr;
    return form && form->Is(u"form") ? form : nullptr;
  }
  for (TElement* up = parent_; up; up = up->parent_)
    if (up->Is(u"form")) return up;
  // A form the parser had open only counts while it is still in the tree.
  TDocument* document = OwnerDocument();
  // The parser's form must still belong to this element's document.
  if (!parserForm_ || !document || parserForm_->OwnerDocument() != document) return nullptr;
  // The returned list is discarded. The call is made before the version comparison below, which
  // reads the document's element versions.
  document->AllElements();
  // The parser's form counts only while its SourceIndexVersion equals the document's current
  // ElementsVersion.
  return parserForm_->SourceIndexVersion == document->ElementsVersion() ? parserForm_.get()
                                                                         : nullptr;
}

// Results are cached in controls_ and stamped with controlsVersion_. The list is rebuilt only when
// the change clock reports a form, id or type attribute change since that stamp.
const std::vector<TElement*>& TElement::FormControls() const {
  TDocument& document = LiveDocument();
  const auto& all = document.AllElements();
  // Which controls a form has turns on the tree and the attributes naming
  // forms, ids and input types.
  const TChangeClock& changes = document.Changes();
  if (!changes.AttributeChangedSince(controlsVersion_, u"form") &&
      !changes.AttributeChangedSince(controlsVersion_, u"id") &&
      !changes.AttributeChangedSince(controlsVersion_, u"type"))
    return controls_;
  controls_.clear();
  // Scans every element in document order, so the list follows document order. The cost is one
  // FormOwner call per listed element.
  for (TElement* element : all)
    if (element->IsListedControl() &&
        !(element->Is(u"input") && element->InputType() == u"image") &&
        element->FormOwner() == this)
      controls_.push_back(element);
  // Stamped after the rebuild so the next call can reuse the list.
  controlsVersion_ = changes.Now();
  return controls_;
}

// Checking a named radio unchecks every other checked radio in the document with the same name and
// the same form owner. Two unowned radios have owner null and therefore group together.
// Unchecking, non-radios and unnamed radios only change this element's flag.
void TElement::SetCheckedState(bool checked) {
  checked_ = checked;
  if (!checked || !Is(u"input") || InputType() != u"radio") return;
  auto name = Attr(u"name");
  if (name.empty()) return;
  TDocument* document = OwnerDocument();
  if (!document) return;
  TElement* owner = FormOwner();
  // Names are compared exactly, case included. Other radios have checked_ written directly, so no
  // change notification is fired for them.
  for (TElement* other : document->AllElements())
    if (other != this && other->checked_ && other->Is(u"input") && other->Attr(u"name") == name &&
        other->InputType() == u"radio" && other->FormOwner() == owner)
      other->checked_ = false;
}

// Preorder walk of this element's subtree, including the element itself. Inputs get their typed
// value cleared and their checked state restored from the checked attribute, textareas lose their
// typed value, and selects reset their selection. Radios outside the subtree are not touched.
void TElement::ResetControlState() {
  std::vector<TElement*> stack{this};
  // Maps (form owner, name) to the last checked radio seen for that group.
  std::map<std::pair<TElement*, std::u16string>, TElement*> checkedRadios;
  while (!stack.empty()) {
    TElement* element = stack.back();
    stack.pop_back();
    if (element->Is(u"input")) {
      element->value_.reset();
      element->checked_ = element->HasAttribute(u"checked");
      if (element->checked_ && element->InputType() == u"radio" && element->HasAttribute(u"name")) {
        auto& last = checkedRadios[{element->FormOwner(), element->Attr(u"name")}];
        if (last) last->checked_ = false;  // the later one wins, as the parser inserts them
        last = element;
      }
    } else if (element->Is(u"textarea")) {
      element->value_.reset();
    } else if (element->Is(u"select")) {
      element->ResetSelection();
    }
    const auto& children = element->Children();
    // Children are pushed in reverse, so they pop in document order. "The later one wins" depends
    // on that order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (it->element) stack.push_back(it->element.get());
  }
}

// Checkboxes and radios report their value attribute or "on", file inputs report nothing, typed
// types prefer the dirty value_, and other inputs report the raw value attribute.
std::u16string TElement::CurrentValue() {
  if (Is(u"input")) {
    auto type = InputType();
    if (type == u"checkbox" || type == u"radio")
      return HasAttribute(u"value") ? Attr(u"value") : u"on";
    if (type == u"file") return {};
    if (value_ && TakesTypedValue(type)) return *value_;
    return TakesTypedValue(type) ? WithoutLineBreaks(Attr(u"value")) : Attr(u"value");
  }
  // A textarea reports its typed value if there is one, else its text content.
  if (Is(u"textarea")) return value_ ? *value_ : TextContent();
  if (Is(u"select")) {
    // The first selected option in list order gives the value. A select with none selected gives
    // "".
    for (TElement* option : ListOptions())
      if (option->selected_) return option->CurrentValue();
    return {};
  }
  // An option without a value attribute reports its text with white space collapsed.
  if (Is(u"option"))
    return HasAttribute(u"value") ? Attr(u"value") : CollapseWhiteSpace(TextContent());
  return Attr(u"value");
}

// The comma operator calls LiveDocument first and discards its result.
std::u16string TElement::Value() { return LiveDocument(), CurrentValue(); }

// Selects choose by value, and textareas and typed inputs set the dirty value and record a value
// change. Everything else (hidden, checkbox, radio, file, buttons, other tags) rewrites the value
// attribute. The property change fires in every branch.
void TElement::SetValue(const std::u16string& value) {
  TDocument& document = LiveDocument();
  if (Is(u"select")) {
    SelectByValue(value);
  } else if (Is(u"textarea") || (Is(u"input") && TakesTypedValue(InputType()))) {
    // Line breaks are stripped for inputs but kept for textareas.
    value_ = Is(u"input") ? WithoutLineBreaks(value) : value;
    document.Changes().ValueChanged();
  } else {
    SetAttr(u"value", value);
  }
  FirePropertyChange();
}

std::u16string TElement::DefaultValue() {
  LiveDocument();
  return Is(u"textarea") ? TextContent() : Attr(u"value");
}

// Unlike the getters, this does not call LiveDocument. For a textarea it replaces the element's
// content with the text.
void TElement::SetDefaultValue(const std::u16string& value) {
  if (Is(u"textarea"))
    SetInnerText(value);
  else
    SetAttr(u"value", value);
}

std::u16string TElement::Type() {
  LiveDocument();
  if (Is(u"input")) return std::u16string(InputType());
  if (Is(u"select")) return HasAttribute(u"multiple") ? u"select-multiple" : u"select-one";
  if (Is(u"textarea")) return u"textarea";
  if (Is(u"button")) return std::u16string(ButtonType());
  // Other elements report their raw type attribute, lowercased, with no fallback.
  return AsciiLower(Attr(u"type"));
}

void TElement::SetType(const std::u16string& type) { SetAttr(u"type", type); }

bool TElement::Checked() { return LiveDocument(), checked_; }

// A checked change is always recorded on the clock. A property change fires only if this element's
// own flag actually changed.
void TElement::SetChecked(bool checked) {
  TDocument& document = LiveDocument();
  bool was = checked_;
  SetCheckedState(checked);
  document.Changes().CheckedChanged();
  if (was != checked_) FirePropertyChange();
}

bool TElement::DefaultChecked() { return LiveDocument(), HasAttribute(u"checked"); }

// Only the attribute changes here. The current checked_ state is left as it is.
void TElement::SetDefaultChecked(bool checked) {
  if (checked)
    SetAttr(u"checked", u"");
  else
    RemoveAttribute(u"checked", 0);
}

std::int32_t TElement::MaxLength() {
  LiveDocument();
  auto length = ParseNonNegative(Attr(u"maxlength"));
  return length < 0 ? kNoMaxLength : static_cast<std::int32_t>(length);
}

void TElement::SetMaxLength(std::int32_t length) {
  // Negative lengths throw E_INVALIDARG, while zero is accepted.
  if (length < 0) dom::ThrowDomError(com::E_INVALIDARG, "a maximum length cannot be negative");
  SetAttr(u"maxlength", com::Variant(length).toWideString());
}

ComPtr<IHTMLFormElement> TElement::Form() {
  LiveDocument();
  // An option inside a select takes that select's form owner. Otherwise the element's own
  // FormOwner is used.
  TElement* owner = Is(u"option") && OwningSelect() ? OwningSelect()->FormOwner() : FormOwner();
  return owner ? ComPtr<IHTMLFormElement>(owner) : nullptr;
}

// --- the form ---

std::u16string TElement::Action() { return LiveDocument(), Attr(u"action"); }

void TElement::SetAction(const std::u16string& action) { SetAttr(u"action", action); }

std::u16string TElement::Method() { return LiveDocument(), Attr(u"method"); }

// The value is trimmed and lowercased before matching, so " Text/Plain " gives "text/plain".
// Anything unrecognised gives the urlencoded default.
std::u16string TElement::Encoding() {
  LiveDocument();
  auto type = AsciiLower(TrimHtmlSpace(Attr(u"enctype")));
  return type == u"multipart/form-data" || type == u"text/plain"
             ? type
             : u"application/x-www-form-urlencoded";
}

// Forms count their controls, selects count their options, and all other elements report 0.
std::int32_t TElement::Length() {
  LiveDocument();
  if (Is(u"form")) return static_cast<std::int32_t>(FormControls().size());
  if (Is(u"select")) return static_cast<std::int32_t>(ListOptions().size());
  return 0;
}

ComPtr<IHTMLElement> TElement::Item(std::int32_t index) {
  LiveDocument();
  // Negative indexes are rejected before the size_t cast, where they would wrap to huge values.
  if (index < 0) return nullptr;
  if (Is(u"form")) {
    // Called only to refresh controls_, which is then indexed directly.
    FormControls();
    return static_cast<std::size_t>(index) < controls_.size() ? AsHandle(controls_[index])
                                                              : nullptr;
  }
  if (Is(u"select")) {
    const auto& options = ListOptions();
    return static_cast<std::size_t>(index) < options.size() ? AsHandle(options[index]) : nullptr;
  }
  return nullptr;
}

// The lambda holds `self` so the form stays alive as long as the collection. It rereads
// FormControls whenever the collection refills.
ComPtr<IHTMLElementCollection> TElement::Elements() {
  TDocument& document = LiveDocument();
  ComPtr<TElement> self(this);
  return MakeCollection(document, ComPtr<IHTMLElement>(this),
                        [self](std::vector<TElement*>& out) { out = self->FormControls(); });
}

ComPtr<IHTMLElementCollection> TElement::Tags(const std::u16string& tagName) {
  return Elements()->Tags(tagName);
}

}  // namespace pelmora::native
