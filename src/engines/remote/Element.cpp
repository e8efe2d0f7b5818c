/*
 * Presents a node of the page's world as the typed HTML element interfaces, with each call turned
 * into operations on its node id. QueryInterface lets an interface through only when the tag (and
 * for buttons the input type) fits. Reads look first in the document's field cache through Read or
 * RecordAttribute, and fall back to one live Op. Writes either run at once through Op, or are
 * queued through TDocument::Write, after which the element takes out of the cache the entries the
 * write changes. Handlers and connection points are kept by the document per node id, so they
 * survive this handle.
 */
#include "engines/remote/Element.h"

#include <limits>

#include "engines/remote/AsciiText.h"
#include "engines/remote/Collection.h"
#include "engines/remote/Frame.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"

namespace pelmora::remote {

namespace {

// Only strings, 32-bit integers and booleans convert; 7 gives "7", and any other type gives "".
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

TElement::TElement(ComPtr<TDocument> document, TNodeRef node)
    : document_(std::move(document)), node_(std::move(node)) {}

// Removes the raw pointer from the document's handle map. document_ still holds a reference here,
// so the document is alive for this call.
TElement::~TElement() { document_->Forget(node_.id); }

// The answer depends on the tag, so a div asked for IHTMLSelectElement is refused. The button
// check reads Type(), which may call the page, and any error there counts as "not answered" so
// QueryInterface never throws.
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

HRESULT TElement::QueryInterface(const IID& iid, void** out) {
  if (!out) return com::E_POINTER;
  // Refused interfaces never reach the base implementation, and *out is nulled as COM expects.
  if (!Answers(iid)) {
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  return Object::QueryInterface(iid, out);
}

HRESULT TElement::FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) {
  // After the page is gone no points are handed out, even though the document still keeps them.
  if (document_->Closed()) return com::CO_E_OBJNOTCONNECTED;
  return document_->ElementPoints(node_.id, node_.tag).Find(iid, point);
}

// Only strings and integers convert; 42 gives u"42", while booleans, fractions and null give an
// empty string.
std::u16string TElement::Text(const Json& value) const {
  if (value.is_string()) return com::ToWide(value.get<std::string>());
  if (value.is_number_integer()) return com::ToWide(std::to_string(value.get<std::int64_t>()));
  return {};
}

std::u16string TElement::Property(const char* name) { return Text(Op("get", name)); }

// Has three outcomes: nullopt when the record has no "attrs" entry (ask the page), an empty inner
// value when CachedAttribute finds the attribute absent, and the value otherwise.
std::optional<std::optional<std::string>> TElement::RecordAttribute(const std::string& name,
                                                                    bool exact) {
  const Json* attributes = document_->Read(node_.id, "attrs");
  if (!attributes) return std::nullopt;
  return CachedAttribute(*attributes, name, exact);
}

void TElement::SetAttributeText(const std::string& name, const std::string& value) {
  // A name IsMarkAttribute rejects is set in the page at once.
  if (!IsMarkAttribute(name)) {
    Op("setAttr", name, value);
    return;
  }
  // Marks change nothing the page's structure depends on: they wait.
  document_->Write(Json::array({"setAttr", node_.id, name, value}), false);
  // Drops the attrs entry so the next attribute read loads the record again, picking up the queued
  // value.
  document_->Cache().Forget(node_.id, {"attrs"});
}

// When the select's options are cached, only the select's index and value and each listed option's
// "selected" entry are dropped. Each option is an array whose first item is its node id. With
// select 0 or no options record, those keys are dropped from every record.
void TElement::ForgetSelection(std::int64_t select) {
  auto& cache = document_->Cache();
  const Json* options = select ? cache.Find(select, "options") : nullptr;
  if (!options) {
    cache.ForgetEverywhere({"selected", "selectedIndex", "value"});
    return;
  }
  cache.Forget(select, {"selectedIndex", "value"});
  for (const auto& option : *options)
    if (option.is_array()) cache.Forget(option[0].get<std::int64_t>(), {"selected"});
}

// Reads only the cache and never calls the page.
std::string TElement::KnownType() const {
  const Json* type = document_->Cache().Find(node_.id, "type");
  return type && type->is_string() ? type->get<std::string>() : std::string();
}

void TElement::SetProperty(const char* name, const Json& value) { Op("set", name, value); }

std::u16string TElement::AttributeText(const char* name) {
  // Uses the exact lookup; an attribute the record shows absent reads as empty, and an unknown
  // record falls back to the live "text" operation.
  if (auto value = RecordAttribute(name, true)) return com::ToWide(value->value_or(""));
  return Text(Op("text", name));
}

// --- IHTMLElement ---

std::u16string TElement::TagName() { return Text(Read("tagName", "get", "tagName")); }
std::u16string TElement::Id() { return AttributeText("id"); }

Variant TElement::GetAttribute(const std::u16string& name, std::int32_t flags) {
  std::string key = com::ToUtf8(name);
  // Bit 0 of flags chooses the exact lookup, both in the record and in the page.
  bool exact = (flags & 1) != 0;
  if (auto cached = RecordAttribute(key, exact))
    return *cached ? Variant(com::ToWide(**cached)) : Variant(com::Null{});
  Json value = Op("attr", key, exact);
  // An absent attribute is a Null variant, not an empty string.
  if (value.is_null()) return Variant(com::Null{});
  return Variant(Text(value));
}

void TElement::SetAttribute(const std::u16string& name, const Variant& value, std::int32_t) {
  // The flags are not used; the value goes through TextOfVariant.
  SetAttributeText(com::ToUtf8(name), TextOfVariant(value));
}

bool TElement::RemoveAttribute(const std::u16string& name, std::int32_t flags) {
  return Op("removeAttr", com::ToUtf8(name), (flags & 1) != 0).get<bool>();
}

ComPtr<dom::IHTMLStyle> TElement::Style() {
  if (document_->Closed()) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  // The element itself is its style object; no page call happens, so closure is checked here.
  return ComPtr<dom::IHTMLStyle>(static_cast<dom::IHTMLStyle*>(this));
}

std::u16string TElement::BackgroundColor() { return Text(Op("background")); }
void TElement::SetBackgroundColor(const std::u16string& colour) {
  // Queued without events (loud false); the attrs record is then dropped so later attribute reads
  // reload it.
  document_->Write(Json::array({"setBackground", node_.id, com::ToUtf8(colour)}), false);
  document_->Cache().Forget(node_.id, {"attrs"});
}

std::u16string TElement::Title() { return AttributeText("title"); }
void TElement::SetTitle(const std::u16string& title) {
  SetAttributeText("title", com::ToUtf8(title));
}
std::u16string TElement::InnerText() { return Text(Op("innerText")); }
void TElement::SetInnerText(const std::u16string& text) { Op("setInnerText", com::ToUtf8(text)); }
std::u16string TElement::InnerHTML() { return Property("innerHTML"); }
void TElement::SetInnerHTML(const std::u16string& html) { Op("setInnerHTML", com::ToUtf8(html)); }
std::u16string TElement::OuterHTML() { return Property("outerHTML"); }
std::int32_t TElement::SourceIndex() { return Op("sourceIndex").get<std::int32_t>(); }

ComPtr<IHTMLElement> TElement::ParentElement() { return document_->ElementOf(Op("parent")); }

ComPtr<dom::IHTMLDocument2> TElement::Document() {
  if (document_->Closed()) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  return ComPtr<dom::IHTMLDocument2>(document_.get());
}

void TElement::Click() { Op("click"); }
void TElement::Focus() { Op("focus"); }
void TElement::Blur() { Op("blur"); }

Variant TElement::EventHandler(const std::u16string& event) {
  // Names are lower-cased, so "onClick" finds a handler stored as "onclick". A handler stored by
  // SetEventHandler wins; otherwise the attribute of that name is read.
  auto name = AsciiLower(event);
  auto& handlers = document_->Handlers(node_.id);
  if (auto found = handlers.find(name); found != handlers.end()) return found->second;
  return GetAttribute(name, 0);
}

void TElement::SetEventHandler(const std::u16string& event, const Variant& handler) {
  if (document_->Closed()) dom::ThrowDomError(dom::kElementGone, "the element's page is gone");
  // Handlers are kept only in the document's map and never sent to the page, so closure is checked
  // directly.
  document_->Handlers(node_.id)[AsciiLower(event)] = handler;
}

bool TElement::IsVisibleToUser() { return Read("visible", "visible").get<bool>(); }
std::u16string TElement::LabelText() { return Text(Read("label", "label")); }

// --- shared by several typed interfaces ---

std::u16string TElement::Name() { return AttributeText("name"); }
void TElement::SetName(const std::u16string& name) { Op("setAttr", "name", com::ToUtf8(name)); }
std::u16string TElement::Type() { return Text(Read("type", "type")); }

std::u16string TElement::Value() { return Text(Read("value", "get", "value")); }

void TElement::SetValue(const std::u16string& value) {
  auto& cache = document_->Cache();
  if (Is(u"input") || Is(u"textarea")) {
    // Loud, because setting a value fires events the page may hear; NeedsSync then forces a sync
    // on the next read.
    document_->Write(Json::array({"userValue", node_.id, com::ToUtf8(value)}), true);
    // The value of a check box or radio button is its attribute.
    auto type = KnownType();
    // An unknown type (empty) is treated like a check box, so attrs is dropped as well.
    if (Is(u"input") && (type.empty() || type == "checkbox" || type == "radio"))
      cache.Forget(node_.id, {"value", "attrs"});
    else
      cache.Forget(node_.id, {"value"});
  } else if (Is(u"select")) {
    document_->Write(Json::array({"selectValue", node_.id, com::ToUtf8(value)}), true);
    ForgetSelection(node_.id);
  } else {
    SetProperty("value", com::ToUtf8(value));
  }
}

std::u16string TElement::DefaultValue() { return Property("defaultValue"); }
bool TElement::Disabled() { return Read("disabled", "disabled").get<bool>(); }

bool TElement::ReadOnly() {
  // A present attribute means true even when its value is empty.
  if (auto value = RecordAttribute("readonly", true)) return value->has_value();
  return Op("has", "readonly").get<bool>();
}

ComPtr<IHTMLFormElement> TElement::Form() {
  auto form = document_->ElementOf(Read("form", "form"));
  // ElementOf gives null for a non-node answer; the query succeeds only when the node's tag is
  // form.
  return form ? form.query<IHTMLFormElement>() : nullptr;
}

std::u16string TElement::Target() { return AttributeText("target"); }
std::u16string TElement::Href() { return Text(Op("href")); }
void TElement::SetHref(const std::u16string& href) { Op("setAttr", "href", com::ToUtf8(href)); }
std::int32_t TElement::Length() {
  // The item count is the size of the cached "controls" or "options" list; without that record the
  // page is asked.
  if (const Json* items = document_->Read(node_.id, ItemsKey()))
    return static_cast<std::int32_t>(items->size());
  return Op("length").get<std::int32_t>();
}

ComPtr<IHTMLElement> TElement::Item(std::int32_t index) {
  // A negative index, or one past the cached list's end, gives null without calling the page.
  if (index < 0) return nullptr;
  if (const Json* items = document_->Read(node_.id, ItemsKey()))
    return static_cast<std::size_t>(index) < items->size()
               ? document_->ElementOf((*items)[static_cast<std::size_t>(index)])
               : nullptr;
  return document_->ElementOf(Op("item", index));
}

// --- IHTMLFormElement ---

std::u16string TElement::Action() { return AttributeText("action"); }
void TElement::SetAction(const std::u16string& action) {
  Op("setAttr", "action", com::ToUtf8(action));
}
std::u16string TElement::Method() { return AttributeText("method"); }
std::u16string TElement::Encoding() { return Property("enctype"); }

ComPtr<IHTMLElementCollection> TElement::Elements() {
  auto id = node_.id;
  // The id is copied into the lambda, and the collection reruns "controls" against the document.
  return MakeCollection(document_, [id](TDocument& document) {
    return document.RunOne(Json::array({"controls", id}));
  });
}

ComPtr<IHTMLElementCollection> TElement::Tags(const std::u16string& tagName) {
  // Filters the form's controls collection by tag.
  return Elements()->Tags(tagName);
}

void TElement::Submit() {
  // A submission into this frame starts its navigation in a later task of
  // the page; until the browser tells of its start, the window is not idle.
  // One aimed at another window or frame leaves this frame as it is.
  const std::u16string target = AsciiLower(Target());
  Op("submit");
  // The target is compared lower-cased, so "_SELF" counts as this frame too.
  if (target.empty() || target == u"_self")
    if (TFrame* frame = document_->Frame()) frame->AwaitReleasedNavigation();
}
void TElement::Reset() { Op("reset"); }

// --- IHTMLInputElement ---

void TElement::SetType(const std::u16string& type) { Op("setAttr", "type", com::ToUtf8(type)); }
void TElement::SetDefaultValue(const std::u16string& value) {
  SetProperty("defaultValue", com::ToUtf8(value));
}
bool TElement::Checked() { return Read("checked", "get", "checked").get<bool>(); }

void TElement::SetChecked(bool checked) {
  // Loud, like a user click, so page handlers may run before the next read.
  document_->Write(Json::array({"userChecked", node_.id, checked}), true);
  // Checking a radio button unchecks the others of its group.
  if (KnownType() == "checkbox")
    document_->Cache().Forget(node_.id, {"checked"});
  else
    document_->Cache().ForgetEverywhere({"checked"});
}

bool TElement::DefaultChecked() {
  return Read("defaultChecked", "get", "defaultChecked").get<bool>();
}
void TElement::SetDefaultChecked(bool checked) { SetProperty("defaultChecked", checked); }
std::int32_t TElement::MaxLength() { return Read("maxLength", "maxLength").get<std::int32_t>(); }

void TElement::SetMaxLength(std::int32_t length) {
  // A negative length is refused before anything reaches the page.
  if (length < 0) dom::ThrowDomError(com::E_INVALIDARG, "a negative length");
  SetProperty("maxLength", length);
}

// --- IHTMLSelectElement ---

bool TElement::Multiple() { return Read("multiple", "get", "multiple").get<bool>(); }

std::int32_t TElement::SelectedIndex() {
  return Read("selectedIndex", "get", "selectedIndex").get<std::int32_t>();
}

void TElement::SetSelectedIndex(std::int32_t index) {
  // Queued as a loud write; ForgetSelection then drops the index, value and options' "selected"
  // entries.
  document_->Write(Json::array({"selectedIndex", node_.id, index}), true);
  ForgetSelection(node_.id);
}

ComPtr<IHTMLElementCollection> TElement::Options() {
  auto id = node_.id;
  return MakeCollection(document_, [id](TDocument& document) {
    return document.RunOne(Json::array({"options", id}));
  });
}

Variant TElement::OnChange() { return EventHandler(u"onchange"); }
void TElement::SetOnChange(const Variant& handler) { SetEventHandler(u"onchange", handler); }
Variant TElement::OnClick() { return EventHandler(u"onclick"); }
void TElement::SetOnClick(const Variant& handler) { SetEventHandler(u"onclick", handler); }

// --- IHTMLOptionElement ---

bool TElement::Selected() { return Read("selected", "get", "selected").get<bool>(); }

void TElement::SetSelected(bool selected) {
  document_->Write(Json::array({"optionSelected", node_.id, selected}), true);
  // The option's record may name its select by id; without it, ForgetSelection(0) drops the
  // selection keys from every record.
  const Json* select = document_->Cache().Find(node_.id, "select");
  ForgetSelection(select ? select->get<std::int64_t>() : 0);
}

bool TElement::DefaultSelected() {
  return Read("defaultSelected", "get", "defaultSelected").get<bool>();
}
void TElement::SetDefaultSelected(bool selected) { SetProperty("defaultSelected", selected); }
std::u16string TElement::Text() { return Text(Read("text", "get", "text")); }
void TElement::SetText(const std::u16string& text) { SetProperty("text", com::ToUtf8(text)); }
// Read from the "index" record entry, or live through "optionIndex".
std::int32_t TElement::Index() { return Read("index", "optionIndex").get<std::int32_t>(); }

// --- IHTMLAreaElement, IHTMLMetaElement ---

std::u16string TElement::Alt() { return AttributeText("alt"); }
std::u16string TElement::HttpEquiv() { return AttributeText("http-equiv"); }
std::u16string TElement::Content() { return AttributeText("content"); }
std::u16string TElement::Charset() { return AttributeText("charset"); }

}  // namespace pelmora::remote
