#pragma once
// A BUTTON element (IID asked of an element).
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLFormElement;

class IHTMLButtonElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{30FF2255-DBA0-4CEB-8523-95C3703A2B31}");
  using Base = com::IUnknown;

  // Lower case: "submit" (also for a missing or unknown type), "button" or "reset".
  virtual std::u16string Type() = 0;
  virtual std::u16string Name() = 0;
  virtual std::u16string Value() = 0;
  virtual void SetValue(const std::u16string& value) = 0;
  virtual bool Disabled() = 0;
  virtual ComPtr<IHTMLFormElement> Form() = 0;

 protected:
  ~IHTMLButtonElement() = default;
};

}  // namespace pelmora::dom
