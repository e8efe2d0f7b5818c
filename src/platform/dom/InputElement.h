#pragma once
// An INPUT element (IID asked of an element).
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLFormElement;

class IHTMLInputElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{114D9721-8DF2-40FD-8C9E-F26E98B2C623}");
  using Base = com::IUnknown;

  // Lower case; "text" for a missing or unknown type; the newer types
  // ("email", "tel", "date", ...) keep their own names.
  virtual std::u16string Type() = 0;
  virtual void SetType(const std::u16string& type) = 0;
  virtual std::u16string Name() = 0;
  virtual void SetName(const std::u16string& name) = 0;
  // The current value; "on" for a check box or radio button without a value.
  virtual std::u16string Value() = 0;
  virtual void SetValue(const std::u16string& value) = 0;
  virtual std::u16string DefaultValue() = 0;
  virtual void SetDefaultValue(const std::u16string& value) = 0;
  virtual bool Checked() = 0;
  // Checking a radio button unchecks the others of its group.
  virtual void SetChecked(bool checked) = 0;
  virtual bool DefaultChecked() = 0;
  virtual void SetDefaultChecked(bool checked) = 0;
  // The largest number of characters the field takes; a very large number
  // when the page sets no limit.
  virtual std::int32_t MaxLength() = 0;
  virtual void SetMaxLength(std::int32_t length) = 0;
  virtual bool Disabled() = 0;
  virtual bool ReadOnly() = 0;
  // The form the input belongs to, or null.
  virtual ComPtr<IHTMLFormElement> Form() = 0;

 protected:
  ~IHTMLInputElement() = default;
};

// The button face of an INPUT of type "button", "submit", "reset" or "image".
class IHTMLInputButtonElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{CA23A0CB-C662-44D2-A6F7-50ADBB4C6DC1}");
  using Base = com::IUnknown;

  virtual std::u16string Type() = 0;
  virtual std::u16string Name() = 0;
  virtual std::u16string Value() = 0;
  virtual void SetValue(const std::u16string& value) = 0;
  virtual ComPtr<IHTMLFormElement> Form() = 0;

 protected:
  ~IHTMLInputButtonElement() = default;
};

}  // namespace pelmora::dom
