#pragma once
// A FORM element (IID asked of an element).
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLFormElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{5963477B-7365-4B6A-ABF3-047ADCA84C37}");
  using Base = com::IUnknown;

  // The action attribute as written (empty when absent).
  virtual std::u16string Action() = 0;
  virtual void SetAction(const std::u16string& action) = 0;
  // The method attribute as written (empty when absent).
  virtual std::u16string Method() = 0;
  virtual std::u16string Target() = 0;
  virtual std::u16string Name() = 0;
  virtual std::u16string Encoding() = 0;

  // The form's controls in document order (those with a matching `form`
  // attribute included, image inputs excluded, as browsers list them).
  virtual std::int32_t Length() = 0;
  virtual ComPtr<IHTMLElement> Item(std::int32_t index) = 0;
  virtual ComPtr<IHTMLElementCollection> Elements() = 0;
  // The form's controls with the tag name.
  virtual ComPtr<IHTMLElementCollection> Tags(const std::u16string& tagName) = 0;

  // Submits without a submit event, as a page's script does.
  virtual void Submit() = 0;
  // Puts every control back to its default value and state.
  virtual void Reset() = 0;

 protected:
  ~IHTMLFormElement() = default;
};

}  // namespace pelmora::dom
