#pragma once
// A document of the embedded browser: its tree, its window, the objects it
// embeds (the browsers of its frames) and its caches, which live as long as
// the tree does not change.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engines/native/ChangeClock.h"
#include "engines/native/Element.h"
#include "engines/native/StyleSheet.h"
#include "engines/native/Window.h"
#include "platform/dom/Document.h"

namespace pelmora::native {

class TBrowser;

// An element placed at a box given in pixels (absolute or fixed, with left,
// top, width and height) within its container (the nearest placed
// ancestor; null for the page), stacked by z-index, then document order.
struct TPlacedBox {
  const TElement* element;
  const TElement* container;
  double left, top, width, height;
  long z;
  std::size_t order;
};

class TDocument final
    : public com::Object<dom::IHTMLDocument2, dom::IOleContainer, com::IConnectionPointContainer> {
 public:
  struct Embedded {
    ComPtr<TElement> element;
    ComPtr<com::IUnknown> object;
  };

  TDocument(std::u16string url, std::u16string charset, TBrowser* browser);

  // --- native side ---
  const DocumentLink& Link() const { return link_; }
  TElement* Root() const { return root_.get(); }
  void SetRoot(ComPtr<TElement> root);
  TBrowser* Browser() const { return browser_; }
  TWindow& WindowObject() { return *window_; }
  // Every change of the document is told here (ChangeClock.h).
  TChangeClock& Changes() { return changes_; }
  const TChangeClock& Changes() const { return changes_; }
  // Grows with every change of the tree or of an attribute.
  std::uint64_t TreeVersion() const { return changes_.LastShapeChange(); }
  // Every element in document order, each with its SourceIndexCache set and
  // its SourceIndexVersion at ElementsVersion().
  const std::vector<TElement*>& AllElements();
  std::uint64_t ElementsVersion() const { return allVersion_; }
  TElement* ElementById(std::u16string_view id);
  // The LABEL elements whose `for` names the id, in document order.
  const std::vector<TElement*>& LabelsFor(std::u16string_view id);
  // The rules of the document's STYLE elements, read again when the tree
  // or a type or media attribute changed.
  const TStyleSheet& StyleSheet();
  // The elements placed at boxes given in pixels, in document order, read
  // again only when a change bears on them (Visibility.cpp).
  const std::vector<TPlacedBox>& PlacedBoxes();
  // Makes an address absolute against the document's base; empty when it
  // cannot be combined.
  std::u16string ResolveUrl(const std::u16string& relative);
  // The first BASE element's target, or empty.
  std::u16string BaseTarget();
  void AddEmbedded(ComPtr<TElement> element, ComPtr<com::IUnknown> object);
  const std::vector<Embedded>& EmbeddedObjects() const { return embedded_; }
  // Fires a page event at the document's own sinks; false when cancelled.
  bool FireDocumentSinks(com::DISPID id);
  void SetReadyState(std::u16string state) { readyState_ = std::move(state); }
  void SetActive(TElement* element) { active_ = ComPtr<TElement>(element); }
  void SetOrigin(std::u16string origin) { origin_ = std::move(origin); }
  // Detaches the tree, the window and the frames: every handle into this
  // document fails from now on.
  void Close();
  bool Closed() const { return link_->document == nullptr; }

  // --- IHTMLDocument2 ---
  std::u16string URL() override;
  std::u16string BaseURL() override;
  std::u16string Origin() override;
  std::u16string Charset() override;
  std::u16string Title() override;
  std::u16string ReadyState() override;
  ComPtr<IHTMLElementCollection> All() override;
  ComPtr<IHTMLElementCollection> Forms() override;
  ComPtr<IHTMLElementCollection> Links() override;
  ComPtr<IHTMLElement> Body() override;
  ComPtr<IHTMLElement> ActiveElement() override;
  ComPtr<dom::IHTMLWindow2> ParentWindow() override;
  ComPtr<IHTMLElement> CreateElement(const std::u16string& tagName) override;
  std::uint64_t MutationCount() override;

  // --- IOleContainer ---
  std::vector<ComPtr<com::IUnknown>> EnumObjects() override;

  // --- IConnectionPointContainer ---
  HRESULT FindConnectionPoint(const IID& iid, ComPtr<com::IConnectionPoint>* point) override;

 protected:
  ~TDocument() override;

 private:
  void CheckLive() const;
  TElement* BodyElement();
  ComPtr<IHTMLElementCollection> Filtered(bool (*keep)(TElement&));

  DocumentLink link_;
  std::u16string url_;
  std::u16string origin_;
  std::u16string charset_;
  std::u16string readyState_ = u"loading";
  TBrowser* browser_;
  ComPtr<TElement> root_;
  ComPtr<TWindow> window_;
  ComPtr<TElement> active_;
  std::vector<Embedded> embedded_;
  com::TConnectionPoints points_;
  TChangeClock changes_;
  std::vector<TElement*> all_;
  std::uint64_t allVersion_ = 0;
  std::u16string base_;
  std::uint64_t baseVersion_ = 0;
  std::unordered_map<std::u16string, TElement*> ids_;
  TStyleSheet styles_;
  std::uint64_t stylesVersion_ = 0;
  std::vector<TPlacedBox> placed_;
  // What besides the tree decides which style rules place elements.
  TSelectorInputs placedInputs_;
  std::uint64_t placedVersion_ = 0;
  std::uint64_t idsVersion_ = 0;
  std::unordered_map<std::u16string, std::vector<TElement*>> labels_;
  std::uint64_t labelsVersion_ = 0;
};

}  // namespace pelmora::native
