#pragma once
// The window of a document and the event object of the event being
// delivered. A window answers IConnectionPointContainer for HTMLWindowEvents.
#include <string>

#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLDocument2;

class IHTMLEventObj : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{6FC2D8F8-E12F-4FB7-9AD1-821572ED24C4}");
  using Base = com::IUnknown;

  // The element the event happened on; null for window events.
  virtual ComPtr<IHTMLElement> SrcElement() = 0;
  // The event's name without "on": "click", "submit", ...
  virtual std::u16string Type() = 0;
  // Setting false cancels the default action of a cancellable event.
  virtual Variant ReturnValue() = 0;
  virtual void SetReturnValue(const Variant& value) = 0;
  virtual void SetCancelBubble(bool cancel) = 0;
  // Whether the user made the event (or the system acting for him), not
  // the page's own script.
  virtual bool IsTrusted() = 0;

 protected:
  ~IHTMLEventObj() = default;
};

class IHTMLWindow2 : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{0C4D8479-4F41-42B1-A4DD-A7CEE0A33D66}");
  using Base = com::IUnknown;

  virtual ComPtr<IHTMLDocument2> Document() = 0;
  // The event being delivered in this window, or null between events.
  virtual ComPtr<IHTMLEventObj> Event() = 0;
  virtual std::u16string Name() = 0;

 protected:
  ~IHTMLWindow2() = default;
};

}  // namespace pelmora::dom
