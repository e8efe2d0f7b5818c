#pragma once
// A META element (IID asked of an element).
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLMetaElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{8F68A2D3-00E0-4BD6-9A4D-546A8BEE604A}");
  using Base = com::IUnknown;

  virtual std::u16string HttpEquiv() = 0;
  virtual std::u16string Content() = 0;
  virtual std::u16string Name() = 0;
  virtual std::u16string Charset() = 0;

 protected:
  ~IHTMLMetaElement() = default;
};

}  // namespace pelmora::dom
