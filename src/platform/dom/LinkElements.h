#pragma once
// Hyperlinks: A elements and the AREA elements of image maps (IIDs asked of
// an element). Addresses are absolute, resolved against the document's base.
#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLAnchorElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{182F0D1A-6FC5-486A-BA2A-6EA63F4B13BF}");
  using Base = com::IUnknown;

  // Empty for an anchor without href.
  virtual std::u16string Href() = 0;
  virtual void SetHref(const std::u16string& href) = 0;
  virtual std::u16string Target() = 0;
  virtual std::u16string Name() = 0;

 protected:
  ~IHTMLAnchorElement() = default;
};

class IHTMLAreaElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{9E6A86FA-672D-4A8D-9D82-08F898C9587C}");
  using Base = com::IUnknown;

  virtual std::u16string Href() = 0;
  virtual void SetHref(const std::u16string& href) = 0;
  virtual std::u16string Alt() = 0;
  virtual std::u16string Target() = 0;

 protected:
  ~IHTMLAreaElement() = default;
};

}  // namespace pelmora::dom
