#pragma once
// A TEXTAREA element (IID asked of an element).
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLFormElement;

class IHTMLTextAreaElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{1F9088D9-CE1C-432F-A2B6-3554E6612575}");
  using Base = com::IUnknown;

  // "textarea".
  virtual std::u16string Type() = 0;
  virtual std::u16string Name() = 0;
  virtual void SetName(const std::u16string& name) = 0;
  virtual std::u16string Value() = 0;
  virtual void SetValue(const std::u16string& value) = 0;
  // The element's text content as the page wrote it.
  virtual std::u16string DefaultValue() = 0;
  virtual bool Disabled() = 0;
  virtual bool ReadOnly() = 0;
  virtual ComPtr<IHTMLFormElement> Form() = 0;

 protected:
  ~IHTMLTextAreaElement() = default;
};

}  // namespace pelmora::dom
