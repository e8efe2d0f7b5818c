#pragma once
// An element of an HTML document. Every element answers IHTMLElement and
// IConnectionPointContainer (for its events, see Events.h); the typed
// interfaces (form, input, select, ...) are asked for by IID and answered only
// by elements of the matching tag. References are counted handles: a handle
// may outlive its element, and then every member throws kElementGone.
#include <cstdint>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace pelmora::dom {

using com::ComPtr;
using com::IID;
using com::Variant;

class IHTMLDocument2;

// The inline style of an element (what the page's "style" attribute holds).
class IHTMLStyle : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{5921B5B0-1CD4-4DD6-9199-822E37FA62BC}");
  using Base = com::IUnknown;

  virtual std::u16string BackgroundColor() = 0;
  // The empty text removes the declaration.
  virtual void SetBackgroundColor(const std::u16string& colour) = 0;

 protected:
  ~IHTMLStyle() = default;
};

class IHTMLElement : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{35CC5892-0313-49E2-AB47-B47860FD8D78}");
  using Base = com::IUnknown;

  // Upper-case for HTML elements ("INPUT"), as browsers report it.
  virtual std::u16string TagName() = 0;
  virtual std::u16string Id() = 0;

  // Attributes are looked up without regard to case of the name (flags 0);
  // flags 1 asks for a case-sensitive look-up. GetAttribute answers Null
  // for a missing attribute. Values set are stored as their text.
  virtual Variant GetAttribute(const std::u16string& name, std::int32_t flags = 0) = 0;
  virtual void SetAttribute(const std::u16string& name, const Variant& value,
                            std::int32_t flags = 0) = 0;
  // True when an attribute was removed.
  virtual bool RemoveAttribute(const std::u16string& name, std::int32_t flags = 0) = 0;

  virtual ComPtr<IHTMLStyle> Style() = 0;
  virtual std::u16string Title() = 0;
  virtual void SetTitle(const std::u16string& title) = 0;

  // The rendered text: white space collapsed, block boundaries as line breaks.
  virtual std::u16string InnerText() = 0;
  // Replaces the element's content with one text node.
  virtual void SetInnerText(const std::u16string& text) = 0;
  virtual std::u16string InnerHTML() = 0;
  // Parses the markup as the element's new content.
  virtual void SetInnerHTML(const std::u16string& html) = 0;
  virtual std::u16string OuterHTML() = 0;

  // Position in the document's list of all elements (document order), or -1
  // for an element that is not in a document.
  virtual std::int32_t SourceIndex() = 0;
  // Null for the root element and for an element outside any tree.
  virtual ComPtr<IHTMLElement> ParentElement() = 0;
  // The document that owns the element.
  virtual ComPtr<IHTMLDocument2> Document() = 0;

  // As a page's script's click(): the click event (a check box is toggled,
  // a radio button checked and its group unchecked before it, and put back
  // when a handler cancels it), then the browser's default action (submit the
  // form of a submit control with its submit event, reset, follow a link).
  // No mouse-down or mouse-up event is raised.
  virtual void Click() = 0;
  // Makes the element the document's active element.
  virtual void Focus() = 0;
  virtual void Blur() = 0;

  // The handler property of an event ("onclick", "onchange", ...): Null when
  // none, an IDispatch (called with DISPID_VALUE; an answer of false cancels
  // the default action) or the inert text of the page's own attribute.
  virtual Variant EventHandler(const std::u16string& event) = 0;
  virtual void SetEventHandler(const std::u16string& event, const Variant& handler) = 0;

  // Whether the element is rendered and visible to the user: not hidden by
  // its type, an attribute or its style or an ancestor's (display,
  // visibility, opacity, zero size, placed off the page, clipped away), and
  // in a frame that is itself visible. When the engine cannot tell, false:
  // the filler puts the user's data only where he can see it.
  virtual bool IsVisibleToUser() = 0;

  // What a person reads as a form field's label: the texts of the elements
  // its aria-labelledby names and of its labels (a <label for> it, a label
  // around it), without the texts of the controls inside them; when it has
  // none, the text just before it, from the nearest element before it (at
  // its own level or up to three levels up, in its row, cell or list item)
  // that holds text, unless a control comes first. Runs of HTML white space
  // become one space; texts are joined by new lines; empty for none.
  virtual std::u16string LabelText() = 0;

 protected:
  ~IHTMLElement() = default;
};

// A live list of elements in document order.
class IHTMLElementCollection : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{13A4DFB5-A9C8-4230-9950-03ACD79F9332}");
  using Base = com::IUnknown;

  virtual std::int32_t Length() = 0;
  // Null for an index outside 0 .. Length() - 1.
  virtual ComPtr<IHTMLElement> Item(std::int32_t index) = 0;
  // The elements of this collection with the tag name, compared without
  // regard to case.
  virtual ComPtr<IHTMLElementCollection> Tags(const std::u16string& tagName) = 0;

 protected:
  ~IHTMLElementCollection() = default;
};

}  // namespace pelmora::dom
