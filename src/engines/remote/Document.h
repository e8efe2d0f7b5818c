#pragma once
// A document shown in a frame of a remote-controlled browser. It speaks to
// the page through our world there (made on first use: Chromium's isolated
// world, Firefox's sandbox); every element handle is a node number there. Batches of operations travel in one call, and each batch brings the
// document's counters back, so caches can tell when the page changed.
// Element reads are answered from records of the elements (TFieldCache);
// writes the engine can follow wait in a queue that goes with the next call,
// or when the window's current task is done. The records are trusted within
// one task of the window while no change the engine cannot foresee came, and
// a write that fires events flushes first where page code could hear it.
// Once the frame shows another page (or the browser is gone) every member
// throws kElementGone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engines/remote/Json.h"
#include "engines/remote/PageWorld.h"
#include "engines/remote/FieldCache.h"
#include "engines/remote/Window.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/dom/Document.h"

namespace pelmora::remote {

class TFrame;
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
  TDocument(TFrame* frame, std::u16string url, std::unique_ptr<IPageWorld> world);

  // --- engine side ---
  TFrame* Frame() const { return frame_; }
  bool Closed() const { return frame_ == nullptr; }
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
  // The entry of a node's record (loading it with its neighbours when it
  // is not known); null when the element's record has no such entry.
  const Json* Read(std::int64_t id, const char* key);
  // Queues a write the engine follows itself ([op, node, args...]); loud
  // ones fire events the page may hear. The caller takes out of Cache()
  // what the write changes.
  void Write(Json operation, bool loud);
  TFieldCache& Cache() { return cache_; }
  // Sends the queued writes now.
  void Flush();
  // The count of changes the engine did not foresee, as of this task.
  std::uint64_t PageChanges();
  // The world of that id was destroyed: when it is ours, the document is
  // on its way out.
  void WorldDestroyed(const std::string& id) { world_->Destroyed(id); }
  void SetReadyState(std::u16string state) { readyState_ = std::move(state); }

  // --- IHTMLDocument2 ---
  std::u16string URL() override;
  std::u16string BaseURL() override;
  std::u16string Origin() override;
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
  Json Info();
  bool NeedsSync() const { return !trusted_ || (pendingLoud_ && !quiet_); }
  void Sync();
  void Load(std::int64_t id);
  // Keeps the records trusted until the window's current task is done, then
  // sends what is queued.
  void TrustUntilTaskEnds();
  void PostTaskEnd();
  // Writes queued at most before they go on their own.
  static constexpr std::size_t kLongestQueue = 4096;
  ComPtr<dom::IHTMLElementCollection> DocumentList(const char* operation);

  TFrame* frame_;
  std::u16string url_;
  std::unique_ptr<IPageWorld> world_;
  std::u16string readyState_ = u"loading";
  std::uint64_t mutations_ = 0;
  std::uint64_t pageChanges_ = 0;
  bool quiet_ = false;
  bool trusted_ = false;
  bool expiryPosted_ = false;
  Json queue_ = Json::array();
  std::uint64_t pendingWrites_ = 0;
  bool pendingLoud_ = false;
  std::int64_t lastWritten_ = 0;
  TFieldCache cache_;
  ComPtr<TWindow> window_;
  com::TConnectionPoints points_;
  std::map<std::int64_t, TElement*> handles_;
  std::map<std::int64_t, std::unique_ptr<com::TConnectionPoints>> elementPoints_;
  std::map<std::int64_t, std::map<std::u16string, Variant>> handlers_;
};

}  // namespace pelmora::remote
