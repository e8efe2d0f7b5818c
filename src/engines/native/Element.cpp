/*
 * Implements the element node: the parser's tree-building calls, case-insensitive attribute
 * storage, the IHTMLElement accessors, tag-based interface answering and lazily built connection
 * points. Every script-facing member goes through LiveDocument first, so on a closed page it
 * throws before it reads or changes anything. Script-side changes (SetAttr, RemoveAttribute, the
 * inner text and HTML setters) report to the document's change clock. The parser-side AppendChild,
 * AppendText and AddParsedAttribute do not. Children are held by strong references, and each child
 * points back through a raw parent pointer that the destructor and RemoveChildren clear.
 */
#include "engines/native/Element.h"

#include <utility>

#include "engines/native/Document.h"
#include "engines/native/ElementStyle.h"
#include "engines/native/HtmlSerializer.h"
#include "engines/native/Text.h"
#include "engines/native/TreeBuilder.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"

namespace pelmora::native {

TElement::TElement(DocumentLink document, std::u16string tag)
    : document_(std::move(document)), tag_(std::move(tag)) {}

TElement::~TElement() {
  // Children kept alive by a handle must not point at a freed parent.
  for (auto& child : children_)
    if (child.element) child.element->parent_ = nullptr;
}

// The link is shared with the document and its pointer is cleared on close, so a null pointer here
// means the page is gone. Many members call this only for its throw.
TDocument& TElement::LiveDocument() const {
  if (!document_->document) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  return *document_->document;
}

// IUnknown, IHTMLElement and the connection point container are answered for every tag. Each typed
// interface is answered only for its own tag, although the class inherits them all. For example,
// an input of type "submit" answers IHTMLInputButtonElement, while one with no type attribute
// counts as "text" and does not.
bool TElement::Answers(const IID& iid) const {
  if (iid == com::IUnknown::kIID || iid == IHTMLElement::kIID ||
      iid == com::IConnectionPointContainer::kIID)
    return true;
  if (iid == IHTMLFormElement::kIID) return Is(u"form");
  if (iid == dom::IHTMLInputElement::kIID) return Is(u"input");
  if (iid == dom::IHTMLInputButtonElement::kIID) {
    if (!Is(u"input")) return false;
    auto type = InputType();
    return type == u"button" || type == u"submit" || type == u"reset" || type == u"image";
  }
  if (iid == dom::IHTMLSelectElement::kIID) return Is(u"select");
  if (iid == dom::IHTMLOptionElement::kIID) return Is(u"option");
  if (iid == dom::IHTMLTextAreaElement::kIID) return Is(u"textarea");
  if (iid == dom::IHTMLAnchorElement::kIID) return Is(u"a");
  if (iid == dom::IHTMLAreaElement::kIID) return Is(u"area");
  if (iid == dom::IHTMLButtonElement::kIID) return Is(u"button");
  if (iid == dom::IHTMLMetaElement::kIID) return Is(u"meta");
  return false;
}

HRESULT TElement::QueryInterface(const IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  // Filters before the base lookup, which would otherwise find any inherited interface. On
  // refusal, *out is set to null as COM requires.
  if (!Answers(iid)) {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  return Object::QueryInterface(iid, out);
}

// --- tree ---

const std::u16string* TElement::FindAttribute(std::u16string_view name) const {
  // A linear scan where the first match wins, consistent with AddParsedAttribute keeping only the
  // first of duplicated names.
  for (const auto& attribute : attributes_)
    if (EqualsIgnoringAsciiCase(attribute.name, name)) return &attribute.value;
  return nullptr;
}

std::u16string TElement::Attr(std::u16string_view name) const {
  const auto* value = FindAttribute(name);
  // A missing attribute and an empty one both give ""; use FindAttribute or HasAttribute to tell
  // them apart.
  return value ? *value : std::u16string();
}

void TElement::AppendChild(ComPtr<TElement> child) {
  child->parent_ = this;
  children_.push_back(Child{std::move(child), {}});
}

void TElement::AppendText(std::u16string_view text) {
  // Adjacent text merges: appending "a" and then "b" gives one text child "ab" instead of two.
  if (!children_.empty() && !children_.back().element) {
    children_.back().text += text;
    return;
  }
  children_.push_back(Child{nullptr, std::u16string(text)});
}

void TElement::AddParsedAttribute(std::u16string name, std::u16string value) {
  if (FindAttribute(name)) return;  // the first of duplicated attributes wins
  attributes_.push_back(TAttribute{std::move(name), std::move(value)});
}

void TElement::ReserveParsed(std::size_t attributes, std::size_t children) {
  attributes_.reserve(attributes);
  children_.reserve(children);
}

// Holds a strong reference to the form the parser had open.
void TElement::SetParserForm(TElement* form) { parserForm_ = ComPtr<TElement>(form); }

void TElement::RemoveChildren() {
  // Back pointers are cleared before the references are dropped, so children still held by a
  // handle do not point at this element.
  for (auto& child : children_)
    if (child.element) child.element->parent_ = nullptr;
  children_.clear();
}

// Calls LiveDocument first, so a closed page throws before anything changes. An existing attribute
// keeps its stored name's case and its position. The clock receives the old and new values, with
// null as the old value for a new attribute.
void TElement::SetAttr(std::u16string_view name, const std::u16string& value) {
  TChangeClock& changes = LiveDocument().Changes();
  for (auto& attribute : attributes_) {
    if (EqualsIgnoringAsciiCase(attribute.name, name)) {
      std::u16string before = std::exchange(attribute.value, value);
      changes.AttributeChanged(name, &before, &attribute.value);
      return;
    }
  }
  // The pointer to the new value is taken after push_back, so any reallocation has already
  // happened.
  attributes_.push_back(TAttribute{std::u16string(name), value});
  changes.AttributeChanged(name, nullptr, &attributes_.back().value);
}

std::u16string TElement::ResolvedAttr(std::u16string_view name) const {
  const auto* value = FindAttribute(name);
  // An attribute that is present, even if empty, is resolved through the document; only an absent
  // one gives "".
  if (!value) return {};
  return LiveDocument().ResolveUrl(*value);
}

std::u16string TElement::TextContent() const {
  std::u16string text;
  for (const auto& child : children_)
    text += child.element ? child.element->TextContent() : child.text;
  return text;
}

// --- IHTMLElement ---

std::u16string TElement::TagName() {
  // Called only for its throw on a closed page.
  LiveDocument();
  std::u16string upper = tag_;
  for (auto& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return upper;
}

// The comma operator evaluates LiveDocument for its throw, then returns the attribute.
std::u16string TElement::Id() { return LiveDocument(), Attr(u"id"); }

Variant TElement::GetAttribute(const std::u16string& name, std::int32_t flags) {
  LiveDocument();
  for (const auto& attribute : attributes_) {
    // Bit 1 of flags asks for an exact-case match; otherwise the match ignores ASCII case. An
    // absent attribute gives a Null variant, not "".
    bool same =
        (flags & 1) ? attribute.name == name : EqualsIgnoringAsciiCase(attribute.name, name);
    if (same) return Variant(attribute.value);
  }
  return Variant(com::Null{});
}

void TElement::SetAttribute(const std::u16string& name, const Variant& value, std::int32_t) {
  // The value is stored as its string form.
  if (name.empty()) dom::ThrowDomError(com::E_INVALIDARG, "an attribute needs a name");
  SetAttr(name, value.toWideString());
}

bool TElement::RemoveAttribute(const std::u16string& name, std::int32_t flags) {
  TChangeClock& changes = LiveDocument().Changes();
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
    // Uses the same flag rule as GetAttribute, and only the first match is removed. The attribute
    // is moved out before the erase so the clock can still get its name and old value.
    bool same = (flags & 1) ? it->name == name : EqualsIgnoringAsciiCase(it->name, name);
    if (same) {
      TAttribute removed = std::move(*it);
      attributes_.erase(it);
      changes.AttributeChanged(removed.name, &removed.value, nullptr);
      return true;
    }
  }
  return false;
}

ComPtr<dom::IHTMLStyle> TElement::Style() {
  LiveDocument();
  // The lambdas capture this, and the owner reference passed along keeps the element alive for as
  // long as the style object lives.
  return MakeStyle(
      ComPtr<TElement>(this), [this] { return Attr(u"style"); },
      [this](const std::u16string& text) { SetAttr(u"style", text); });
}

std::u16string TElement::Title() { return LiveDocument(), Attr(u"title"); }

void TElement::SetTitle(const std::u16string& title) { SetAttr(u"title", title); }

std::u16string TElement::InnerText() { return LiveDocument(), RenderedText(*this); }

void TElement::SetInnerText(const std::u16string& text) {
  TDocument& document = LiveDocument();
  RemoveChildren();
  // Empty text leaves the element with no children at all.
  if (!text.empty()) AppendText(text);
  // A text area whose value was never set has its control state refreshed from the new content.
  if (Is(u"textarea") && !value_) ResetControlState();
  document.Changes().TreeChanged();
}

std::u16string TElement::InnerHTML() { return LiveDocument(), SerializeChildren(*this); }

void TElement::SetInnerHTML(const std::u16string& html) {
  TDocument& document = LiveDocument();
  RemoveChildren();
  // The old children are detached first, the fragment is parsed into this element, and then the
  // checked and selected states of the new subtree are put to what the markup says.
  ParseFragmentInto(document, *this, html);
  document.Changes().TreeChanged();  // the new content is not in any cache yet
  ResetControlState();
  document.Changes().TreeChanged();
}

std::u16string TElement::OuterHTML() { return LiveDocument(), SerializeElement(*this); }

std::int32_t TElement::SourceIndex() {
  TDocument& document = LiveDocument();
  // AllElements runs before the comparison, so any stamp it refreshes is the one compared. A stale
  // stamp gives -1.
  document.AllElements();
  return SourceIndexVersion == document.ElementsVersion() ? SourceIndexCache : -1;
}

ComPtr<IHTMLElement> TElement::ParentElement() {
  LiveDocument();
  // A root or detached element gives null.
  return parent_ ? AsHandle(parent_) : nullptr;
}

ComPtr<dom::IHTMLDocument2> TElement::Document() {
  return ComPtr<dom::IHTMLDocument2>(&LiveDocument());
}

void TElement::Focus() {
  // This element is made active before the non-bubbling focus event fires.
  LiveDocument().SetActive(this);
  FireEvent(u"focus", false);
}

void TElement::Blur() {
  TDocument& document = LiveDocument();
  // Only clears the active element when it is this one, but blur fires in either case.
  if (auto active = document.ActiveElement(); active.get() == AsElement())
    document.SetActive(nullptr);
  FireEvent(u"blur", false);
}

Variant TElement::EventHandler(const std::u16string& event) {
  LiveDocument();
  // Names are compared in lower case, so "onClick" and "onclick" share one slot. A property
  // handler shadows the inline attribute's text, and Null is returned when neither exists.
  auto name = AsciiLower(event);
  for (const auto& [key, handler] : handlers_)
    if (key == name) return handler;
  if (const auto* text = FindAttribute(name)) return Variant(*text);
  return Variant(com::Null{});
}

void TElement::SetEventHandler(const std::u16string& event, const Variant& handler) {
  LiveDocument();
  auto name = AsciiLower(event);
  // Replaces an existing slot or appends a new one, and leaves the inline attribute untouched.
  for (auto& [key, value] : handlers_) {
    if (key == name) {
      value = handler;
      return;
    }
  }
  handlers_.emplace_back(name, handler);
}

// --- attributes several typed interfaces share ---

std::u16string TElement::Name() { return LiveDocument(), Attr(u"name"); }

void TElement::SetName(const std::u16string& name) { SetAttr(u"name", name); }

std::u16string TElement::Target() { return LiveDocument(), Attr(u"target"); }

std::u16string TElement::Href() { return ResolvedAttr(u"href"); }

void TElement::SetHref(const std::u16string& href) { SetAttr(u"href", href); }

std::u16string TElement::Alt() { return LiveDocument(), Attr(u"alt"); }

std::u16string TElement::HttpEquiv() { return LiveDocument(), Attr(u"http-equiv"); }

std::u16string TElement::Content() { return LiveDocument(), Attr(u"content"); }

std::u16string TElement::Charset() { return LiveDocument(), Attr(u"charset"); }

bool TElement::Disabled() { return LiveDocument(), IsDisabledControl(); }

bool TElement::ReadOnly() { return LiveDocument(), HasAttribute(u"readonly"); }

// --- connection points ---

com::TConnectionPoints& TElement::Points() {
  // Built on first use. Every element gets the generic element events, plus the tag's own event
  // interface for form, input, select and textarea.
  if (!points_) {
    points_ = std::make_unique<com::TConnectionPoints>();
    points_->Add(dom::DIID_HTMLElementEvents);
    if (Is(u"form")) points_->Add(dom::DIID_HTMLFormElementEvents);
    if (Is(u"input")) points_->Add(dom::DIID_HTMLInputTextElementEvents);
    if (Is(u"select")) points_->Add(dom::DIID_HTMLSelectElementEvents);
    if (Is(u"textarea")) points_->Add(dom::DIID_HTMLTextContainerEvents);
  }
  return *points_;
}

HRESULT TElement::FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) {
  // A closed page is reported as an HRESULT instead of a throw, since this member returns its
  // failure.
  if (!document_->document) return com::CO_E_OBJNOTCONNECTED;
  return Points().Find(iid, point);
}

}  // namespace pelmora::native
