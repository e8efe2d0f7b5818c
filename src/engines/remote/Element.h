#pragma once
// An element of a remote page: a handle (node number and tag) into our
// world in its document. It answers IHTMLElement and, by IID, the
// typed interface of its tag; every member is one call into the page (or
// none, when the answer is known), and fails with kElementGone once the
// page is gone.
#include <optional>
#include <string>
#include <vector>

#include "engines/remote/Document.h"
#include "platform/dom/ButtonElement.h"
#include "platform/dom/FormElement.h"
#include "platform/dom/InputElement.h"
#include "platform/dom/LinkElements.h"
#include "platform/dom/MetaElement.h"
#include "platform/dom/SelectElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::remote {

using com::HRESULT;
using com::IID;
using dom::IHTMLElement;
using dom::IHTMLElementCollection;
using dom::IHTMLFormElement;

class TElement final
    : public com::Object<IHTMLElement, com::IConnectionPointContainer, IHTMLFormElement,
                         dom::IHTMLInputElement, dom::IHTMLInputButtonElement,
                         dom::IHTMLSelectElement, dom::IHTMLOptionElement,
                         dom::IHTMLTextAreaElement, dom::IHTMLAnchorElement, dom::IHTMLAreaElement,
                         dom::IHTMLButtonElement, dom::IHTMLMetaElement, dom::IHTMLStyle> {
 public:
  TElement(ComPtr<TDocument> document, TNodeRef node);

  // --- engine side ---
  std::int64_t NodeId() const { return node_.id; }
  const std::u16string& Tag() const { return node_.tag; }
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

  // --- IHTMLStyle ---
  std::u16string BackgroundColor() override;
  void SetBackgroundColor(const std::u16string& colour) override;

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
  bool Answers(const IID& iid);
  bool Is(std::u16string_view tag) const { return node_.tag == tag; }
  // One operation on this node: [op, node, args...].
  template <class... Args>
  Json Op(const char* operation, Args&&... args) {
    return document_->RunOne(Json::array({operation, node_.id, std::forward<Args>(args)...}));
  }
  // The entry of the element's record, or the live answer of the operation
  // when the record has none.
  template <class... Args>
  Json Read(const char* key, const char* operation, Args&&... args) {
    if (const Json* cached = document_->Read(node_.id, key)) return *cached;
    return Op(operation, std::forward<Args>(args)...);
  }
  // An attribute's value from the record (null when there is none), or
  // nothing when the record cannot tell.
  std::optional<std::optional<std::string>> RecordAttribute(const std::string& name, bool exact);
  std::u16string Text(const Json& value) const;
  std::u16string Property(const char* name);
  void SetProperty(const char* name, const Json& value);
  std::u16string AttributeText(const char* name);
  void SetAttributeText(const std::string& name, const std::string& value);
  // What a change of a list's choice takes out of the records.
  void ForgetSelection(std::int64_t select);
  // The cached type of an input, empty when unknown.
  std::string KnownType() const;
  // The list a form's or a list's items come from ("controls", "options").
  const char* ItemsKey() const { return Is(u"form") ? "controls" : "options"; }

  ComPtr<TDocument> document_;
  TNodeRef node_;
};

}  // namespace pelmora::remote
