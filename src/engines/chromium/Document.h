#pragma once
// A document shown in a Chromium frame. It speaks to the page through our
// isolated world (made on first use); every element handle is a node number
// there. Batches of operations travel in one call, and each batch brings the
// document's mutation counter back, so caches can tell when the page changed.
// Once the frame shows another page (or Chromium is gone) every member
// throws kElementGone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engines/chromium/Connection.h"
#include "engines/chromium/Window.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/dom/Document.h"

namespace pelmora::chromium {

class TBrowser;
class TElement;

// A node of the page: its number in our world and its lower-case tag.
struct TNodeRef {
  std::int64_t id = 0;
  std::u16string tag;
};
TNodeRef NodeRefFromJson(const Json& value);

class TDocument final
    : public com::Object<dom::IHTMLDocument2, dom::IOleContainer, com::IConnectionPointContainer> {
 public:
  TDocument(TBrowser* browser, std::u16string url);

  // --- engine side ---
  TBrowser* Browser() const { return browser_; }
  bool Closed() const { return browser_ == nullptr; }
  void Close();
  // Runs a batch of operations ([op, node, args...] each) in our world;
  // answers their results. Throws the dom error of the convention.
  Json Run(const Json& batch);
  Json RunOne(const Json& operation) { return Run(Json::array({operation}))[0]; }
  // The handle of a node (one object per node while it is held).
  ComPtr<TElement> Handle(const TNodeRef& node);
  ComPtr<dom::IHTMLElement> ElementOf(const Json& ref);
  std::vector<TNodeRef> Refs(const Json& list);
  void Forget(std::int64_t id) { handles_.erase(id); }
  // The connection points of a node's sinks (kept by the document, so they
  // survive the handles).
  com::TConnectionPoints& ElementPoints(std::int64_t id, const std::u16string& tag);
  com::TConnectionPoints* FindElementPoints(std::int64_t id);
  // Handler properties set on a node ("onclick" -> handler), kept by the
  // document so that they outlive the handles.
  std::map<std::u16string, Variant>& Handlers(std::int64_t id) { return handlers_[id]; }
  TWindow& WindowObject() { return *window_; }
  bool FireDocumentSinks(com::DISPID id);
  // The mutation counter the last batch brought back.
  std::uint64_t KnownMutations() const { return knownMutations_; }
  void NoteMutations(std::uint64_t count) { knownMutations_ = count; }
  // A world context that was destroyed: the document is on its way out.
  void ContextDestroyed(std::int64_t context);
  void SetReadyState(std::u16string state) { readyState_ = std::move(state); }

  // --- IHTMLDocument2 ---
  std::u16string URL() override;
  std::u16string BaseURL() override;
  std::u16string Charset() override;
  std::u16string Title() override;
  std::u16string ReadyState() override;
  ComPtr<dom::IHTMLElementCollection> All() override;
  ComPtr<dom::IHTMLElementCollection> Forms() override;
  ComPtr<dom::IHTMLElementCollection> Links() override;
  ComPtr<dom::IHTMLElement> Body() override;
  ComPtr<dom::IHTMLElement> ActiveElement() override;
  ComPtr<dom::IHTMLWindow2> ParentWindow() override;
  ComPtr<dom::IHTMLElement> CreateElement(const std::u16string& tagName) override;
  std::uint64_t MutationCount() override;

  // --- IOleContainer ---
  std::vector<ComPtr<com::IUnknown>> EnumObjects() override;

  // --- IConnectionPointContainer ---
  com::HRESULT FindConnectionPoint(const com::IID& iid,
                                   ComPtr<com::IConnectionPoint>* point) override;

 protected:
  ~TDocument() override;

 private:
  void CheckLive() const;
  std::int64_t Context();
  Json Info();
  ComPtr<dom::IHTMLElementCollection> DocumentList(const char* operation);

  TBrowser* browser_;
  std::u16string url_;
  std::u16string readyState_ = u"loading";
  std::int64_t context_ = 0;
  bool contextLost_ = false;
  std::uint64_t knownMutations_ = 0;
  ComPtr<TWindow> window_;
  com::TConnectionPoints points_;
  std::map<std::int64_t, TElement*> handles_;
  std::map<std::int64_t, std::unique_ptr<com::TConnectionPoints>> elementPoints_;
  std::map<std::int64_t, std::map<std::u16string, Variant>> handlers_;
};

}  // namespace pelmora::chromium
