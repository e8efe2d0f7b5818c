#pragma once
// SELECT lists and their OPTION elements (IIDs asked of an element).
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLFormElement;

class IHTMLOptionElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{413CE71A-A3B4-442B-83DF-8F901738B51F}");
  using Base = com::IUnknown;

  virtual bool Selected() = 0;
  // Selecting an option of a single-selection list deselects the others.
  // No change event fires (as for a page's script).
  virtual void SetSelected(bool selected) = 0;
  virtual bool DefaultSelected() = 0;
  virtual void SetDefaultSelected(bool selected) = 0;
  // The value attribute, or the text when there is none.
  virtual std::u16string Value() = 0;
  virtual void SetValue(const std::u16string& value) = 0;
  // The option's text with white space collapsed and trimmed.
  virtual std::u16string Text() = 0;
  virtual void SetText(const std::u16string& text) = 0;
  // Position in its list, or -1 outside a list.
  virtual std::int32_t Index() = 0;

 protected:
  ~IHTMLOptionElement() = default;
};

class IHTMLSelectElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{CCAAD25D-B75B-4782-9334-F4D4C8E21409}");
  using Base = com::IUnknown;

  // "select-one" or "select-multiple".
  virtual std::u16string Type() = 0;
  virtual std::u16string Name() = 0;
  virtual void SetName(const std::u16string& name) = 0;
  // The value of the first selected option; empty when none is selected.
  virtual std::u16string Value() = 0;
  // Selects the first option with that value; deselects all when none has it.
  virtual void SetValue(const std::u16string& value) = 0;
  virtual bool Multiple() = 0;
  // The first selected option, or -1.
  virtual std::int32_t SelectedIndex() = 0;
  virtual void SetSelectedIndex(std::int32_t index) = 0;
  virtual bool Disabled() = 0;

  // The options in list order (the list's own and those of its groups).
  virtual std::int32_t Length() = 0;
  virtual ComPtr<IHTMLElement> Item(std::int32_t index) = 0;
  virtual ComPtr<IHTMLElementCollection> Options() = 0;

  // Handler properties, as IHTMLElement::EventHandler("onchange"/"onclick").
  virtual Variant OnChange() = 0;
  virtual void SetOnChange(const Variant& handler) = 0;
  virtual Variant OnClick() = 0;
  virtual void SetOnClick(const Variant& handler) = 0;

  virtual ComPtr<IHTMLFormElement> Form() = 0;

 protected:
  ~IHTMLSelectElement() = default;
};

}  // namespace pelmora::dom
