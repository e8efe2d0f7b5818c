#pragma once
// An element of the embedded browser's tree. One object per element answers
// IHTMLElement and, through a query by IID, exactly the typed interface of its
// tag. The object is the tree node itself: handles keep it alive after it
// left its tree; once its document is closed every member throws
// kElementGone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ConnectionPoints.h"
#include "platform/com/Object.h"
#include "platform/dom/ButtonElement.h"
#include "platform/dom/Element.h"
#include "platform/dom/FormElement.h"
#include "platform/dom/InputElement.h"
#include "platform/dom/LinkElements.h"
#include "platform/dom/MetaElement.h"
#include "platform/dom/SelectElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::native {

using com::ComPtr;
using com::HRESULT;
using com::IID;
using com::Variant;
using dom::IHTMLElement;
using dom::IHTMLElementCollection;
using dom::IHTMLFormElement;

class TDocument;

// Shared by a document and its elements; the document clears it when it closes.
struct TDocumentLink {
  TDocument* document = nullptr;
};
using DocumentLink = std::shared_ptr<TDocumentLink>;

struct TAttribute {
  std::u16string name;
  std::u16string value;
};

class TElement final
    : public com::Object<IHTMLElement, com::IConnectionPointContainer, IHTMLFormElement,
                         dom::IHTMLInputElement, dom::IHTMLInputButtonElement,
                         dom::IHTMLSelectElement, dom::IHTMLOptionElement,
                         dom::IHTMLTextAreaElement, dom::IHTMLAnchorElement, dom::IHTMLAreaElement,
                         dom::IHTMLButtonElement, dom::IHTMLMetaElement> {
 public:
  // A child is an element or, when `element` is null, a text node.
  struct Child {
    ComPtr<TElement> element;
    std::u16string text;
  };

  TElement(DocumentLink document, std::u16string tag);

  // --- native side (the engine's own code) ---
  const std::u16string& Tag() const { return tag_; }  // lower case
  bool Is(std::u16string_view tag) const { return tag_ == tag; }
  TElement* Parent() const { return parent_; }
  const std::vector<Child>& Children() const { return children_; }
  const std::vector<TAttribute>& Attributes() const { return attributes_; }
  const std::u16string* FindAttribute(std::u16string_view name) const;  // case-insensitive
  bool HasAttribute(std::u16string_view name) const { return FindAttribute(name) != nullptr; }
  std::u16string Attr(std::u16string_view name) const;
  // Tree building (no mutation count; the builder counts once).
  void AppendChild(ComPtr<TElement> child);
  void AppendText(std::u16string_view text);
  void AddParsedAttribute(std::u16string name, std::u16string value);
  void ReserveParsed(std::size_t attributes, std::size_t children);
  void SetParserForm(TElement* form);
  void RemoveChildren();
  // Puts checked and selected states to what the markup says, for this
  // element's subtree (after parsing or inserting it).
  void ResetControlState();
  TDocument* OwnerDocument() const { return document_->document; }
  // Releases the sinks advised on the element: its page is closed.
  void DropSinks() {
    if (points_) points_->Clear();
  }
  // Throws kElementGone when the document was closed.
  TDocument& LiveDocument() const;
  IHTMLElement* AsElement() { return this; }
  std::u16string TextContent() const;
  // The form this control belongs to (the `form` attribute, an enclosing
  // form, or the form the parser had open), or null.
  TElement* FormOwner() const;
  bool IsListedControl() const;
  bool IsDisabledControl() const;
  // Lower case; "text" for a missing or unknown type.
  std::u16string_view InputType() const;
  std::u16string_view ButtonType() const;
  bool IsSubmitControl() const;
  // Fires an event at this element: handler property, sinks, then up the
  // ancestors and the document. Answers false when it was cancelled.
  bool FireEvent(std::u16string_view type, bool bubbles);
  // Fires onpropertychange on the element's own sinks.
  void FirePropertyChange();
  // The options of a select list in order (its own and its groups').
  const std::vector<TElement*>& ListOptions() const;
  TElement* OwningSelect() const;
  // Puts a list's selection to what its options' markup says.
  void ResetSelection();
  void SelectByValue(const std::u16string& value);
  bool OptionSelected() const { return selected_; }
  void SetOptionSelectedState(bool selected) { selected_ = selected; }
  bool InputChecked() const { return checked_; }
  // Sets checkedness (a radio button unchecks its group) without events.
  void SetCheckedState(bool checked);
  std::u16string CurrentValue();
  int32_t SourceIndexCache = -1;
  std::uint64_t SourceIndexVersion = 0;

  // --- IUnknown ---
  HRESULT QueryInterface(const IID& iid, void** out) override;

  // --- IConnectionPointContainer ---
  HRESULT FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) override;

  // --- IHTMLElement ---
  std::u16string TagName() override;
  std::u16string Id() override;
  Variant GetAttribute(const std::u16string& name, std::int32_t flags) override;
  void SetAttribute(const std::u16string& name, const Variant& value, std::int32_t flags) override;
  bool RemoveAttribute(const std::u16string& name, std::int32_t flags) override;
  ComPtr<dom::IHTMLStyle> Style() override;
  std::u16string Title() override;
  void SetTitle(const std::u16string& title) override;
  std::u16string InnerText() override;
  void SetInnerText(const std::u16string& text) override;
  std::u16string InnerHTML() override;
  void SetInnerHTML(const std::u16string& html) override;
  std::u16string OuterHTML() override;
  std::int32_t SourceIndex() override;
  ComPtr<IHTMLElement> ParentElement() override;
  ComPtr<dom::IHTMLDocument2> Document() override;
  void Click() override;
  void Focus() override;
  void Blur() override;
  Variant EventHandler(const std::u16string& event) override;
  void SetEventHandler(const std::u16string& event, const Variant& handler) override;
  bool IsVisibleToUser() override;
  std::u16string LabelText() override;

  // --- shared by several typed interfaces ---
  std::u16string Name() override;
  void SetName(const std::u16string& name) override;
  std::u16string Type() override;
  std::u16string Value() override;
  void SetValue(const std::u16string& value) override;
  std::u16string DefaultValue() override;
  bool Disabled() override;
  bool ReadOnly() override;
  ComPtr<IHTMLFormElement> Form() override;
  std::u16string Target() override;
  std::u16string Href() override;
  void SetHref(const std::u16string& href) override;
  std::int32_t Length() override;
  ComPtr<IHTMLElement> Item(std::int32_t index) override;

  // --- IHTMLFormElement ---
  std::u16string Action() override;
  void SetAction(const std::u16string& action) override;
  std::u16string Method() override;
  std::u16string Encoding() override;
  ComPtr<IHTMLElementCollection> Elements() override;
  ComPtr<IHTMLElementCollection> Tags(const std::u16string& tagName) override;
  void Submit() override;
  void Reset() override;
  // The controls of this form in document order.
  const std::vector<TElement*>& FormControls() const;

  // --- IHTMLInputElement ---
  void SetType(const std::u16string& type) override;
  void SetDefaultValue(const std::u16string& value) override;
  bool Checked() override;
  void SetChecked(bool checked) override;
  bool DefaultChecked() override;
  void SetDefaultChecked(bool checked) override;
  std::int32_t MaxLength() override;
  void SetMaxLength(std::int32_t length) override;

  // --- IHTMLSelectElement ---
  bool Multiple() override;
  std::int32_t SelectedIndex() override;
  void SetSelectedIndex(std::int32_t index) override;
  ComPtr<IHTMLElementCollection> Options() override;
  Variant OnChange() override;
  void SetOnChange(const Variant& handler) override;
  Variant OnClick() override;
  void SetOnClick(const Variant& handler) override;

  // --- IHTMLOptionElement ---
  bool Selected() override;
  void SetSelected(bool selected) override;
  bool DefaultSelected() override;
  void SetDefaultSelected(bool selected) override;
  std::u16string Text() override;
  void SetText(const std::u16string& text) override;
  std::int32_t Index() override;

  // --- IHTMLAreaElement, IHTMLMetaElement ---
  std::u16string Alt() override;
  std::u16string HttpEquiv() override;
  std::u16string Content() override;
  std::u16string Charset() override;

 protected:
  ~TElement() override;

 private:
  bool Answers(const IID& iid) const;
  void SetAttr(std::u16string_view name, const std::u16string& value);
  // Runs the browser's action for a click that was not cancelled.
  void DefaultClickAction();
  void SubmitForm(TElement* submitter, bool fireSubmitEvent);
  std::u16string ResolvedAttr(std::u16string_view name) const;
  com::TConnectionPoints& Points();
  void FireOwnSinks(com::DISPID id, bool& goOn);

  DocumentLink document_;
  std::u16string tag_;
  TElement* parent_ = nullptr;
  std::vector<Child> children_;
  std::vector<TAttribute> attributes_;
  std::vector<std::pair<std::u16string, Variant>> handlers_;
  std::unique_ptr<com::TConnectionPoints> points_;
  ComPtr<TElement> parserForm_;
  std::optional<std::u16string> value_;  // a control's value once set
  bool checked_ = false;
  bool selected_ = false;
  // A form's controls or a list's options, kept while the tree does not change.
  mutable std::vector<TElement*> controls_;
  mutable std::uint64_t controlsVersion_ = 0;
};

// A new reference as the element interface (TElement has many IUnknown bases).
inline ComPtr<IHTMLElement> AsHandle(TElement* element) { return ComPtr<IHTMLElement>(element); }

}  // namespace pelmora::native
