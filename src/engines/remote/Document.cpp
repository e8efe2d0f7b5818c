/*
 * Turns the document interface's calls into batches of operations run in the page's world. Run
 * sends the queued writes first, then the caller's operations, then a "state" probe. The probe's
 * answer refreshes the counters, the field cache and the trust in it. Reads go through Read, which
 * syncs when the records are not trusted and loads missing records. Writes go through Write into
 * queue_, which leaves with the next Run, when the queue grows long, or in the task PostTaskEnd
 * posts. Close drops all of this, and CheckLive then throws kElementGone from most members.
 */
#include "engines/remote/Document.h"

#include "engines/remote/Collection.h"
#include "engines/remote/Element.h"
#include "engines/remote/Frame.h"
#include "engines/remote/PageEvents.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"
#include "platform/win/Origins.h"

namespace pelmora::remote {

// Anything but a two-item array gives id 0, which ElementOf reads as "no element".
TNodeRef NodeRefFromJson(const Json& value) {
  if (!value.is_array() || value.size() != 2) return {};
  return TNodeRef{value[0].get<std::int64_t>(), com::ToWide(value[1].get<std::string>())};
}

TDocument::TDocument(TFrame* frame, std::u16string url, std::unique_ptr<IPageWorld> world)
    : frame_(frame),
      url_(std::move(url)),
      world_(std::move(world)),
      window_(com::MakeObject<TWindow>(this)) {
  // Only the document's own events live here; each node's points are made lazily in
  // elementPoints_.
  points_.Add(dom::DIID_HTMLDocumentEvents);
}

TDocument::~TDocument() { Close(); }

void TDocument::Close() {
  // A null frame_ marks the document closed, so a second Close, including the one from the
  // destructor, does nothing.
  if (!frame_) return;
  frame_ = nullptr;
  queue_ = Json::array();
  cache_.Clear();
  window_->Close();
  points_.Clear();
  // The map is moved out first, so elementPoints_ is already empty while each point is cleared.
  auto points = std::move(elementPoints_);
  for (auto& [id, point] : points) point->Clear();
}

void TDocument::CheckLive() const {
  if (!frame_) dom::ThrowDomError(dom::kElementGone, "the page is gone");
  frame_->CheckLive();
}

// Example: two queued writes and a batch of one give all = [w1, w2, op, state] and queued = 2. The
// page must answer four results, and answers keeps only index 2. The state answer is read as
// [mutations, pageChanges, quiet, navigations?].
Json TDocument::Run(const Json& batch) {
  CheckLive();
  if (frame_->Leaving()) dom::ThrowDomError(dom::kElementGone, "the page is being left");
  // The queued writes go first, the counters last.
  Json all = std::exchange(queue_, Json::array());
  std::size_t queued = all.size();
  // The writes these counters describe are in all now, so the counts restart at zero.
  pendingWrites_ = 0;
  pendingLoud_ = false;
  for (const auto& operation : batch) all.push_back(operation);
  all.push_back(Json::array({"state", 0}));
  Json results = world_->Run(all);
  if (!results.is_array() || results.size() != all.size()) {
    // Whatever ran of the batch, the records may no longer hold.
    cache_.Clear();
    trusted_ = false;
    // A failed run answers an object: "error" carries the message and a true "gone" turns it into
    // kElementGone.
    if (!results.is_object()) dom::ThrowDomError(com::E_FAIL, "our world in the page is missing");
    std::string message = results.value("error", std::string("the page refused"));
    dom::ThrowDomError(results.value("gone", false) ? dom::kElementGone : com::E_FAIL, message);
  }
  const Json& state = results.back();
  mutations_ = state[0].get<std::uint64_t>();
  pageChanges_ = state[1].get<std::uint64_t>();
  quiet_ = state[2].get<bool>();
  cache_.Observe(pageChanges_);
  TrustUntilTaskEnds();
  Json answers = Json::array();
  for (std::size_t i = queued; i + 1 < results.size(); ++i)
    answers.push_back(std::move(results[i]));
  // Navigations page code started within the batch are told now, before our
  // caller goes on, as a browser tells them while the handler still runs.
  if (state.size() > 3 && state[3].is_array()) {
    // Holds a reference so the document outlives the loop even if a navigation drops it; Closed()
    // is checked before each one.
    ComPtr<TDocument> keep(this);
    for (const auto& navigation : state[3])
      if (!Closed())
        DeliverHeldNavigation(*frame_, *this, navigation[0].get<std::int64_t>(),
                              com::ToWide(navigation[1].get<std::string>()));
  }
  return answers;
}

void TDocument::TrustUntilTaskEnds() {
  trusted_ = true;
  PostTaskEnd();
}

// At most one task-end job is posted at a time. It runs on the frame's loop after the current
// task, flushes the queue, drops trust, and clears the records unless the page is quiet.
void TDocument::PostTaskEnd() {
  if (expiryPosted_ || !frame_) return;
  expiryPosted_ = true;
  // The captured ComPtr keeps the document alive until the posted job has run, even past Close.
  frame_->Loop().Post([document = ComPtr<TDocument>(this)] {
    try {
      if (!document->Closed()) document->Flush();
    } catch (const std::exception&) {
      // The page went before its writes; nothing is left to write them to.
    }
    document->trusted_ = false;
    document->expiryPosted_ = false;
    // Page code may set values without any event or change of the tree
    // while no task of ours runs: on such a page the next task reads anew.
    if (!document->quiet_) document->cache_.Clear();
  });
}

void TDocument::Flush() {
  // An empty batch still sends the queue and the state probe through Run.
  if (!queue_.empty()) Run(Json::array());
}

void TDocument::Sync() {
  // Events of queued writes may run page code that changes the page: the
  // controls after the last one written come back with the writes.
  Json batch = Json::array();
  // Only loud writes on a page that is not quiet can have changed controls, so only then are the
  // records after lastWritten_ asked for again.
  if (pendingLoud_ && !quiet_)
    if (auto ids = cache_.Following(lastWritten_); !ids.empty())
      batch.push_back(Json::array({"describe", 0, ids}));
  // Even with an empty batch this sends the queue and the probe, restoring trust and the counters.
  Json answers = Run(batch);
  if (!answers.empty()) cache_.Store(answers[0]);
}

void TDocument::Load(std::int64_t id) {
  Json answers = Run(Json::array({Json::array({"describe", 0, cache_.WindowFor(id)})}));
  cache_.Store(answers[0]);
}

// Null means the record is known but lacks the key; callers such as TElement::Read then ask the
// page live.
const Json* TDocument::Read(std::int64_t id, const char* key) {
  CheckLive();
  if (NeedsSync()) Sync();
  if (const Json* found = cache_.Find(id, key)) return found;
  if (cache_.Known(id)) return nullptr;
  Load(id);
  return cache_.Find(id, key);
}

void TDocument::Write(Json operation, bool loud) {
  CheckLive();
  // Every write is [op, node, ...], so index 1 is the node it touches.
  lastWritten_ = operation[1].get<std::int64_t>();
  queue_.push_back(std::move(operation));
  ++pendingWrites_;
  pendingLoud_ = pendingLoud_ || loud;
  // A long queue goes at once, so that one call stays of a bounded size.
  if (queue_.size() >= kLongestQueue) Flush();
  // Makes sure a job will send whatever is still queued when the current task ends.
  PostTaskEnd();
}

std::uint64_t TDocument::PageChanges() {
  CheckLive();
  if (NeedsSync()) Sync();
  return pageChanges_;
}

// handles_ holds raw pointers without a reference; each TElement's destructor calls Forget, so a
// node maps to one live object at a time.
ComPtr<TElement> TDocument::Handle(const TNodeRef& node) {
  CheckLive();
  if (auto found = handles_.find(node.id); found != handles_.end())
    return ComPtr<TElement>(found->second);
  auto element = com::MakeObject<TElement>(ComPtr<TDocument>(this), node);
  handles_[node.id] = element.get();
  return element;
}

ComPtr<dom::IHTMLElement> TDocument::ElementOf(const Json& ref) {
  TNodeRef node = NodeRefFromJson(ref);
  // Id 0 is never a node, so a null or malformed answer yields no element.
  if (!node.id) return nullptr;
  return ComPtr<dom::IHTMLElement>(Handle(node).get());
}

std::vector<TNodeRef> TDocument::Refs(const Json& list) {
  std::vector<TNodeRef> refs;
  if (!list.is_array()) return refs;
  refs.reserve(list.size());
  for (const auto& item : list) refs.push_back(NodeRefFromJson(item));
  return refs;
}

// The set of sink interfaces is fixed by the tag on first use; later calls for the same id reuse
// it whatever tag they pass.
com::TConnectionPoints& TDocument::ElementPoints(std::int64_t id, const std::u16string& tag) {
  auto& points = elementPoints_[id];
  if (!points) {
    points = std::make_unique<com::TConnectionPoints>();
    points->Add(dom::DIID_HTMLElementEvents);
    if (tag == u"form") points->Add(dom::DIID_HTMLFormElementEvents);
    if (tag == u"input") points->Add(dom::DIID_HTMLInputTextElementEvents);
    if (tag == u"select") points->Add(dom::DIID_HTMLSelectElementEvents);
    if (tag == u"textarea") points->Add(dom::DIID_HTMLTextContainerEvents);
  }
  return *points;
}

com::TConnectionPoints* TDocument::FindElementPoints(std::int64_t id) {
  auto found = elementPoints_.find(id);
  return found == elementPoints_.end() ? nullptr : found->second.get();
}

bool TDocument::FireDocumentSinks(com::DISPID id) {
  // Once closed no sink is fired and the answer is true.
  if (!frame_) return true;
  return points_.Get(dom::DIID_HTMLDocumentEvents)->Fire(id);
}

Json TDocument::Info() { return RunOne(Json::array({"info", 0})); }

std::u16string TDocument::URL() {
  CheckLive();
  return url_;
}

std::u16string TDocument::BaseURL() { return com::ToWide(Info()["base"].get<std::string>()); }

std::u16string TDocument::Origin() {
  std::string origin = Info()["origin"].get<std::string>();
  // An opaque origin comes back as "null" and is answered as the empty string.
  return origin == "null" ? u"" : OriginOf(com::ToWide(origin));
}

std::u16string TDocument::Charset() { return com::ToWide(Info()["charset"].get<std::string>()); }

std::u16string TDocument::Title() { return com::ToWide(Info()["title"].get<std::string>()); }

std::u16string TDocument::ReadyState() {
  CheckLive();
  return readyState_;
}

ComPtr<dom::IHTMLElementCollection> TDocument::DocumentList(const char* operation) {
  CheckLive();
  std::string op = operation;
  // op is copied into the lambda so the collection can rerun the operation without relying on the
  // caller's pointer.
  return MakeCollection(ComPtr<TDocument>(this), [op](TDocument& document) {
    return document.RunOne(Json::array({op, 0}));
  });
}

ComPtr<dom::IHTMLElementCollection> TDocument::All() { return DocumentList("all"); }
ComPtr<dom::IHTMLElementCollection> TDocument::Forms() { return DocumentList("forms"); }
ComPtr<dom::IHTMLElementCollection> TDocument::Links() { return DocumentList("links"); }

ComPtr<dom::IHTMLElement> TDocument::Body() { return ElementOf(RunOne(Json::array({"body", 0}))); }

ComPtr<dom::IHTMLElement> TDocument::ActiveElement() {
  return ElementOf(RunOne(Json::array({"active", 0})));
}

ComPtr<dom::IHTMLWindow2> TDocument::ParentWindow() {
  CheckLive();
  return ComPtr<dom::IHTMLWindow2>(window_.get());
}

ComPtr<dom::IHTMLElement> TDocument::CreateElement(const std::u16string& tagName) {
  return ElementOf(RunOne(Json::array({"create", 0, com::ToUtf8(tagName)})));
}

std::uint64_t TDocument::MutationCount() {
  CheckLive();
  if (NeedsSync()) Sync();
  // Each queued write will count once when it runs.
  return mutations_ + pendingWrites_;
}

std::vector<ComPtr<com::IUnknown>> TDocument::EnumObjects() {
  CheckLive();
  std::vector<ComPtr<com::IUnknown>> objects;
  // Each child frame is exposed as its IWebBrowser2.
  for (TFrame* frame : frame_->ChildFrames())
    objects.emplace_back(static_cast<dom::IWebBrowser2*>(frame));
  return objects;
}

com::HRESULT TDocument::FindConnectionPoint(const com::IID& iid,
                                            ComPtr<com::IConnectionPoint>* point) {
  // A closed document offers no connection points.
  if (!frame_) return com::CO_E_OBJNOTCONNECTED;
  return points_.Find(iid, point);
}

}  // namespace pelmora::remote
