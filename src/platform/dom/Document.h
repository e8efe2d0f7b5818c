#pragma once
// An HTML document, and the container interface through which a document
// lists the browsers embedded in it (one per FRAME and IFRAME element).
// A document also answers IConnectionPointContainer for HTMLDocumentEvents.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dom/Element.h"

namespace pelmora::dom {

class IHTMLWindow2;

// What a document embeds. EnumObjects lists the embedded objects (embeddings
// only) in document order; those that answer IWebBrowser2 are the browsers of
// its frames and inline frames. Other objects (plug-ins) answer IUnknown only.
class IOleContainer : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{26357C25-10D9-4917-B689-A416940EF49B}");
  using Base = com::IUnknown;

  virtual std::vector<ComPtr<com::IUnknown>> EnumObjects() = 0;

 protected:
  ~IOleContainer() = default;
};

class IHTMLDocument2 : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{4FB38480-0289-4E7F-8E58-FB0FE8B054E0}");
  using Base = com::IUnknown;

  // The address the document was loaded from ("about:blank" for a new one).
  virtual std::u16string URL() = 0;
  // The document's base address: its first BASE element's href, else URL().
  virtual std::u16string BaseURL() = 0;
  // The document's origin as the browser gave it, written as OriginOf
  // (platform/win/Origins.h) writes one: an about:blank or about:srcdoc
  // document's is its creator's; empty when it is opaque (a sandboxed
  // document's, a data: document's), which is no other document's.
  virtual std::u16string Origin() = 0;
  // The character set the page was decoded with, lower case ("utf-8").
  virtual std::u16string Charset() = 0;
  virtual std::u16string Title() = 0;
  // "loading", "interactive" or "complete".
  virtual std::u16string ReadyState() = 0;

  // Every element in document order.
  virtual ComPtr<IHTMLElementCollection> All() = 0;
  // The FORM elements in document order.
  virtual ComPtr<IHTMLElementCollection> Forms() = 0;
  virtual ComPtr<IHTMLElementCollection> Links() = 0;
  virtual ComPtr<IHTMLElement> Body() = 0;
  // The focused element; the body when nothing has the focus.
  virtual ComPtr<IHTMLElement> ActiveElement() = 0;
  virtual ComPtr<IHTMLWindow2> ParentWindow() = 0;
  // A new element, not yet in the tree.
  virtual ComPtr<IHTMLElement> CreateElement(const std::u16string& tagName) = 0;

  // Grows by at least one with every change of the tree, of an attribute or
  // of a control's state, so a caller may keep a walk's result while the
  // count stays the same.
  virtual std::uint64_t MutationCount() = 0;

 protected:
  ~IHTMLDocument2() = default;
};

}  // namespace pelmora::dom
