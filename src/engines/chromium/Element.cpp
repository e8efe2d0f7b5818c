/*
 * TElement is the handle of one node of a TDocument, known by the node's number and lower-case
 * tag. Each DOM member maps to a named operation handed to Op, and the answer is turned into the
 * COM type: Text for strings, get<> for numbers and flags, and the document's ElementOf for node
 * references. Typed interfaces are granted per element in Answers. Event handlers and connection
 * points live in the document under the node's number, so they outlive the handle. The destructor
 * takes the handle out of the document's map.
 */
#include "engines/chromium/Element.h"

#include <limits>

#include "engines/chromium/AsciiText.h"
#include "engines/chromium/Collection.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"

namespace pelmora::chromium {

namespace {

// Only strings, 32-bit integers and booleans become text: Int32 42 gives "42" and Bool true gives
// "true". Every other type, such as Null, gives an empty string, so SetAttribute with such a value
// sets the attribute to "".
std::string TextOfVariant(const Variant& value) {
  switch (value.type()) {
    case com::VarType::String:
      return com::ToUtf8(value.asString());
    case com::VarType::Int32:
      return std::to_string(value.asInt32());
    case com::VarType::Bool:
      return value.asBool() ? "true" : "false";
    default:
      return {};
  }
}

}  // namespace

// The handle keeps its document alive through a counted pointer for as long as the handle exists.
TElement::TElement(ComPtr<TDocument> document, TNodeRef node)
    : document_(std::move(document)), node_(std::move(node)) {}

// After Forget, the next Handle for this node makes a new object, while the node's handlers and
// connection points stay in the document.
TElement::~TElement() { document_->Forget(node_.id); }

// IUnknown, IHTMLElement and IConnectionPointContainer are granted to every element, and each
// typed interface only when Is accepts the matching tag. IHTMLInputButtonElement also needs a
// button, submit, reset or image type, and a failure to read the type refuses the interface
// instead of throwing out of QueryInterface.
bool TElement::Answers(const IID& iid) {
  if (iid == com::IUnknown::kIID || iid == IHTMLElement::kIID ||
      iid == com::IConnectionPointContainer::kIID)
    return true;
  if (iid == IHTMLFormElement::kIID) return Is(u"form");
  if (iid == dom::IHTMLInputElement::kIID) return Is(u"input");
  if (iid == dom::IHTMLInputButtonElement::kIID) {
    if (!Is(u"input")) return false;
    try {
      auto type = Type();
      return type == u"button" || type == u"submit" || type == u"reset" || type == u"image";
    } catch (const std::exception&) {
      return false;
    }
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

// A refused interface clears *out and returns E_NOINTERFACE before the base is asked, so the base
// never hands a form interface to, say, an anchor.
HRESULT TElement::QueryInterface(const IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  if (!Answers(iid)) {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  return Object::QueryInterface(iid, out);
}

// This call returns an HRESULT instead of throwing, so a closed document gives
// CO_E_OBJNOTCONNECTED. The points are made with the tag on first use and are kept by the
// document.
HRESULT TElement::FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) {
  if (document_->Closed()) return com::CO_E_OBJNOTCONNECTED;
  return document_->ElementPoints(node_.id, node_.tag).Find(iid, point);
}

// Strings are converted from UTF-8 and integers are written in decimal (7 gives u"7"). Null,
// booleans, fractional numbers, arrays and objects all give an empty string.
std::u16string TElement::Text(const Json& value) const {
  if (value.is_string()) return com::ToWide(value.get<std::string>());
  if (value.is_number_integer()) return com::ToWide(std::to_string(value.get<std::int64_t>()));
  return {};
}

std::u16string TElement::Property(const char* name) { return Text(Op("get", name)); }

void TElement::SetProperty(const char* name, const Json& value) { Op("set", name, value); }

// This uses the "text" operation instead of "get", so Id, Title, Name, Target, Action and the
// other attribute readers go through the attribute and not the property.
std::u16string TElement::AttributeText(const char* name) { return Text(Op("text", name)); }

// --- IHTMLElement ---

std::u16string TElement::TagName() { return Property("tagName"); }
std::u16string TElement::Id() { return AttributeText("id"); }

// Only bit 1 of flags is passed on, as a boolean. A null answer becomes a Null variant, and any
// other answer goes through Text, so a boolean answer comes back empty.
Variant TElement::GetAttribute(const std::u16string& name, std::int32_t flags) {
  Json value = Op("attr", com::ToUtf8(name), (flags & 1) != 0);
  if (value.is_null()) return Variant(com::Null{});
  return Variant(Text(value));
}

// The flags are ignored, and the value reaches the page only as text.
void TElement::SetAttribute(const std::u16string& name, const Variant& value, std::int32_t) {
  Op("setAttr", com::ToUtf8(name), TextOfVariant(value));
}

bool TElement::RemoveAttribute(const std::u16string& name, std::int32_t flags) {
  return Op("removeAttr", com::ToUtf8(name), (flags & 1) != 0).get<bool>();
}

// The element itself implements IHTMLStyle, so the style is this same handle, and BackgroundColor
// and SetBackgroundColor are its style members.
ComPtr<dom::IHTMLStyle> TElement::Style() {
  if (document_->Closed()) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  return ComPtr<dom::IHTMLStyle>(static_cast<dom::IHTMLStyle*>(this));
}

std::u16string TElement::BackgroundColor() { return Text(Op("background")); }
void TElement::SetBackgroundColor(const std::u16string& colour) {
  Op("setBackground", com::ToUtf8(colour));
}

std::u16string TElement::Title() { return AttributeText("title"); }
void TElement::SetTitle(const std::u16string& title) { Op("setAttr", "title", com::ToUtf8(title)); }
std::u16string TElement::InnerText() { return Text(Op("innerText")); }
void TElement::SetInnerText(const std::u16string& text) { Op("setInnerText", com::ToUtf8(text)); }
std::u16string TElement::InnerHTML() { return Property("innerHTML"); }
void TElement::SetInnerHTML(const std::u16string& html) { Op("setInnerHTML", com::ToUtf8(html)); }
std::u16string TElement::OuterHTML() { return Property("outerHTML"); }
std::int32_t TElement::SourceIndex() { return Op("sourceIndex").get<std::int32_t>(); }

// The answer is a node reference, which the document turns into a handle.
ComPtr<IHTMLElement> TElement::ParentElement() { return document_->ElementOf(Op("parent")); }

ComPtr<dom::IHTMLDocument2> TElement::Document() {
  if (document_->Closed()) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  return ComPtr<dom::IHTMLDocument2>(document_.get());
}

void TElement::Click() { Op("click"); }
void TElement::Focus() { Op("focus"); }
void TElement::Blur() { Op("blur"); }

// The name is lower-cased, so "onClick" and "onclick" share one slot. A handler set through
// SetEventHandler wins. Otherwise the attribute is read: with onclick="go()" in the markup, the
// result is u"go()", or Null when the attribute is absent.
Variant TElement::EventHandler(const std::u16string& event) {
  auto name = AsciiLower(event);
  auto& handlers = document_->Handlers(node_.id);
  if (auto found = handlers.find(name); found != handlers.end()) return found->second;
  return GetAttribute(name, 0);
}

// The handler is only stored on the document's side, and nothing is sent to the page here. The
// check comes first because Handlers would otherwise quietly create an entry for a dead page.
void TElement::SetEventHandler(const std::u16string& event, const Variant& handler) {
  if (document_->Closed()) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  document_->Handlers(node_.id)[AsciiLower(event)] = handler;
}

// --- shared by several typed interfaces ---

std::u16string TElement::Name() { return AttributeText("name"); }
void TElement::SetName(const std::u16string& name) { Op("setAttr", "name", com::ToUtf8(name)); }
std::u16string TElement::Type() { return Text(Op("type")); }

std::u16string TElement::Value() { return Property("value"); }

// The operation is chosen by tag: "userValue" for input and textarea, "selectValue" for select,
// and a plain property set for any other element.
void TElement::SetValue(const std::u16string& value) {
  if (Is(u"input") || Is(u"textarea"))
    Op("userValue", com::ToUtf8(value));
  else if (Is(u"select"))
    Op("selectValue", com::ToUtf8(value));
  else
    SetProperty("value", com::ToUtf8(value));
}

std::u16string TElement::DefaultValue() { return Property("defaultValue"); }
bool TElement::Disabled() { return Op("disabled").get<bool>(); }
bool TElement::ReadOnly() { return Op("has", "readonly").get<bool>(); }

// A null reference gives null. Otherwise the handle is queried for IHTMLFormElement, which Answers
// grants only for a form tag.
ComPtr<IHTMLFormElement> TElement::Form() {
  auto form = document_->ElementOf(Op("form"));
  return form ? form.query<IHTMLFormElement>() : nullptr;
}

std::u16string TElement::Target() { return AttributeText("target"); }
std::u16string TElement::Href() { return Text(Op("href")); }
void TElement::SetHref(const std::u16string& href) { Op("setAttr", "href", com::ToUtf8(href)); }
std::int32_t TElement::Length() { return Op("length").get<std::int32_t>(); }

// A negative index answers null without calling the page.
ComPtr<IHTMLElement> TElement::Item(std::int32_t index) {
  if (index < 0) return nullptr;
  return document_->ElementOf(Op("item", index));
}

// --- IHTMLFormElement ---

std::u16string TElement::Action() { return AttributeText("action"); }
void TElement::SetAction(const std::u16string& action) {
  Op("setAttr", "action", com::ToUtf8(action));
}
std::u16string TElement::Method() { return AttributeText("method"); }
std::u16string TElement::Encoding() { return Property("enctype"); }

// The lambda captures only the node's number, not this handle, so the collection does not hold the
// element alive when it asks again for "controls".
ComPtr<IHTMLElementCollection> TElement::Elements() {
  auto id = node_.id;
  return MakeCollection(document_, [id](TDocument& document) {
    return document.RunOne(Json::array({"controls", id}));
  });
}

ComPtr<IHTMLElementCollection> TElement::Tags(const std::u16string& tagName) {
  return Elements()->Tags(tagName);
}

void TElement::Submit() { Op("submit"); }
void TElement::Reset() { Op("reset"); }

// --- IHTMLInputElement ---

void TElement::SetType(const std::u16string& type) { Op("setAttr", "type", com::ToUtf8(type)); }
void TElement::SetDefaultValue(const std::u16string& value) {
  SetProperty("defaultValue", com::ToUtf8(value));
}
bool TElement::Checked() { return Op("get", "checked").get<bool>(); }
void TElement::SetChecked(bool checked) { Op("userChecked", checked); }
bool TElement::DefaultChecked() { return Op("get", "defaultChecked").get<bool>(); }
void TElement::SetDefaultChecked(bool checked) { SetProperty("defaultChecked", checked); }
std::int32_t TElement::MaxLength() { return Op("maxLength").get<std::int32_t>(); }

// A negative length is refused with E_INVALIDARG before anything reaches the page; zero passes.
void TElement::SetMaxLength(std::int32_t length) {
  if (length < 0) dom::ThrowDomError(com::E_INVALIDARG, "a negative length");
  SetProperty("maxLength", length);
}

// --- IHTMLSelectElement ---

bool TElement::Multiple() { return Op("get", "multiple").get<bool>(); }
std::int32_t TElement::SelectedIndex() { return Op("get", "selectedIndex").get<std::int32_t>(); }
// Like SetValue, SetChecked and SetSelected, this setter has its own operation name instead of
// going through SetProperty.
void TElement::SetSelectedIndex(std::int32_t index) { Op("selectedIndex", index); }

ComPtr<IHTMLElementCollection> TElement::Options() {
  auto id = node_.id;
  return MakeCollection(document_, [id](TDocument& document) {
    return document.RunOne(Json::array({"options", id}));
  });
}

// These share the lower-cased slots of EventHandler, so OnClick here and
// SetEventHandler(u"ONCLICK") act on the same entry.
Variant TElement::OnChange() { return EventHandler(u"onchange"); }
void TElement::SetOnChange(const Variant& handler) { SetEventHandler(u"onchange", handler); }
Variant TElement::OnClick() { return EventHandler(u"onclick"); }
void TElement::SetOnClick(const Variant& handler) { SetEventHandler(u"onclick", handler); }

// --- IHTMLOptionElement ---

bool TElement::Selected() { return Op("get", "selected").get<bool>(); }
void TElement::SetSelected(bool selected) { Op("optionSelected", selected); }
bool TElement::DefaultSelected() { return Op("get", "defaultSelected").get<bool>(); }
void TElement::SetDefaultSelected(bool selected) { SetProperty("defaultSelected", selected); }
std::u16string TElement::Text() { return Property("text"); }
void TElement::SetText(const std::u16string& text) { SetProperty("text", com::ToUtf8(text)); }
std::int32_t TElement::Index() { return Op("optionIndex").get<std::int32_t>(); }

// --- IHTMLAreaElement, IHTMLMetaElement ---

std::u16string TElement::Alt() { return AttributeText("alt"); }
// The attribute is read by its hyphenated name.
std::u16string TElement::HttpEquiv() { return AttributeText("http-equiv"); }
std::u16string TElement::Content() { return AttributeText("content"); }
std::u16string TElement::Charset() { return AttributeText("charset"); }

}  // namespace pelmora::chromium
