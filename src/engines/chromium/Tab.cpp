/*
 * TTab drives one page target of Chromium. It keeps a TBrowser for the main frame and for each
 * child frame in frames_, keyed by frame id. It subscribes to the page's session and to each
 * out-of-process frame's session, and it pushes their events onto queue_, which hands each one to
 * Handle. Handle dispatches through the Handlers table. contexts_ links our world's execution
 * contexts, by session and context number, to their frames, so that binding calls and destroyed
 * contexts reach the right document. Start must come before any events, and Close undoes the
 * subscriptions once.
 */
#include "engines/chromium/Tab.h"

#include "engines/chromium/BrowserHost.h"
#include "engines/remote/PageScript.h"
#include "engines/remote/PageEvents.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"

namespace pelmora::chromium {

// Events are handled in order through queue_ on the host's loop, not inside the connection's
// callback.
TTab::TTab(TChromiumHost& host, TAttachedTarget target)
    : host_(host),
      target_(std::move(target)),
      queue_(host.Loop(), [this](const Event& event) { Handle(event); }) {
  // The main frame's id is the page target's id.
  top_ = com::MakeObject<TBrowser>(this, nullptr, target_.targetId, target_.sessionId);
  // The main frame is registered under the target id so that frame events for it find it through
  // FindFrame.
  frames_[target_.targetId] = top_;
}

TTab::~TTab() { Close(); }

void TTab::Start() {
  WatchPopups();
  SetUpSession(target_.sessionId, target_.targetId, false);
}

void TTab::FlushWrites() { top_->FlushWrites(); }

// A second call does nothing. Writes are flushed first, the queue is stopped so no further events
// are handled, and the page is closed only while the connection is still open.
void TTab::Close() {
  if (closed_) return;
  FlushWrites();
  closed_ = true;
  queue_.Stop();
  auto& connection = host_.Connection();
  for (auto& [session, subscription] : sessions_) connection.Unsubscribe(subscription);
  sessions_.clear();
  if (popups_) connection.Unsubscribe(*popups_);
  popups_.reset();
  if (!connection.Closed()) ClosePage(connection, target_.targetId);
  top_->Detach();
  frames_.clear();
}

// Connection errors become dom errors: a closed connection or an abandoned call gives
// kElementGone, and a timeout gives E_FAIL. Any other exception passes through unchanged.
Json TTab::Call(const std::string& method, const Json& params, const std::string& sessionId) {
  try {
    return host_.Connection().Call(method, params, sessionId);
  } catch (const TConnectionClosed& error) {
    dom::ThrowDomError(dom::kElementGone, std::string("Chromium is gone: ") + error.what());
  } catch (const TCallTimeout& error) {
    dom::ThrowDomError(com::E_FAIL, error.what());
  } catch (const TCallAbandoned& error) {
    dom::ThrowDomError(dom::kElementGone, error.what());
  }
}

// The reply and any error are dropped.
void TTab::Post(const std::string& method, const Json& params, const std::string& sessionId) {
  host_.Connection().CallAsync(method, params, sessionId, [](const Json&, std::exception_ptr) {});
}

// The callback holds only a weak pointer, so it does not keep the tab alive, and events after the
// tab is gone are dropped. If the tab is not owned by a shared_ptr, weak_from_this is empty and no
// events reach the queue.
void TTab::SetUpSession(const std::string& sessionId, const std::string& rootFrameId, bool resume) {
  std::weak_ptr<TTab> weak = weak_from_this();
  auto& connection = host_.Connection();
  sessions_[sessionId] = connection.Subscribe(
      sessionId,
      [weak, sessionId, rootFrameId, &connection](const std::string& method, const Json& params) {
        // Once the session's page is being left, Chromium holds calls into
        // it until the navigation ends, and the navigation's request waits
        // for the window's thread: a call that thread waits for is given up.
        if (method == "Fetch.requestPaused" && !params.contains("responseStatusCode") &&
            !params.contains("responseErrorReason") &&
            params.value("resourceType", std::string()) == "Document" &&
            params.value("frameId", std::string()) == rootFrameId)
          connection.AbandonWaitingCalls(sessionId, "the page is being left");
        // The call is given up in the callback itself, before queuing, because the queue may be
        // stuck behind the thread that waits.
        if (auto tab = weak.lock()) tab->queue_.Push(Event{sessionId, method, params});
      });
  // Calls of one session run in order: only the last one is waited for.
  Post("Page.enable", {}, sessionId);
  Post("Runtime.enable", {}, sessionId);
  // The binding exists only in contexts named after our world, so page scripts cannot call it.
  Post("Runtime.addBinding",
       {{"name", remote::kEventBinding}, {"executionContextName", remote::kWorldName}},
       sessionId);
  // With runImmediately the script also runs in the document that is already loading.
  Post("Page.addScriptToEvaluateOnNewDocument",
       {{"source", remote::PageScript()}, {"worldName", remote::kWorldName}, {"runImmediately", true}},
       sessionId);
  Post("Log.enable", {}, sessionId);
  Post("Page.setLifecycleEventsEnabled", {{"enabled", true}}, sessionId);
  // Document requests are paused at both the request and the response stage. The check above tells
  // the request stage by the missing response status and error reason.
  Post("Fetch.enable",
       {{"patterns",
         Json::array(
             {Json{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}},
              Json{{"urlPattern", "*"},
                   {"resourceType", "Document"},
                   {"requestStage", "Response"}}})}},
       sessionId);
  // This is the only call of the setup that is waited for. With waitForDebuggerOnStart, new
  // targets stay paused until they are resumed.
  Call("Target.setAutoAttach",
       {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}, sessionId);
  // Only out-of-process frame sessions, which were attached paused, need resuming here.
  if (resume) Post("Runtime.runIfWaitingForDebugger", {}, sessionId);
}

// The table is built once, and event methods not in it are ignored by Handle.
const std::map<std::string, TTab::Handler>& TTab::Handlers() {
  static const std::map<std::string, Handler> handlers{
      {"Target.attachedToTarget", &TTab::OnAttachedToTarget},
      {"Target.detachedFromTarget", &TTab::OnDetachedFromTarget},
      {"Page.frameAttached", &TTab::OnFrameAttached},
      {"Page.frameDetached", &TTab::OnFrameDetached},
      {"Page.frameNavigated", &TTab::OnFrameNavigated},
      {"Page.frameStoppedLoading", &TTab::OnFrameStoppedLoading},
      {"Page.lifecycleEvent", &TTab::OnLifecycleEvent},
      {"Page.frameStartedNavigating", &TTab::OnFrameStartedNavigating},
      {"Fetch.requestPaused", &TTab::OnRequestPaused},
      {"Runtime.executionContextCreated", &TTab::OnContextCreated},
      {"Runtime.executionContextDestroyed", &TTab::OnContextDestroyed},
      {"Runtime.bindingCalled", &TTab::OnBindingCalled},
      {"Page.windowOpen", &TTab::OnWindowOpen},
      {"Page.frameRequestedNavigation", &TTab::OnNavigationRequested},
      {"Log.entryAdded", &TTab::OnLogEntry},
  };
  return handlers;
}

void TTab::Handle(const Event& event) {
  auto found = Handlers().find(event.method);
  if (found != Handlers().end()) (this->*found->second)(event);
}

// A closed tab counts as idle. Otherwise the tab is idle only when the queue is empty, no navigate
// calls are running, and no frame is navigating or still inside its releasedUntil time.
bool TTab::Idle() const {
  if (closed_) return true;
  if (!queue_.Empty()) return false;
  if (navigateCalls_ > 0) return false;
  auto now = std::chrono::steady_clock::now();
  for (const auto& [id, frame] : frames_)
    if (frame->navigating || now < frame->releasedUntil) return false;
  return true;
}

// A detached frame is treated as unknown.
TBrowser* TTab::FindFrame(const std::string& frameId) const {
  auto found = frames_.find(frameId);
  return found == frames_.end() || found->second->Detached() ? nullptr : found->second.get();
}

// Only iframe targets for a known frame are followed. Every other target is resumed and then
// detached through the session that reported it.
void TTab::OnAttachedToTarget(const Event& event) {
  const Json& info = event.params["targetInfo"];
  std::string session = event.params.value("sessionId", std::string());
  std::string type = info.value("type", std::string());
  TBrowser* frame = type == "iframe" ? FindFrame(info.value("targetId", std::string())) : nullptr;
  if (!frame) {
    // Workers and the like: let them run, we do not follow them.
    Post("Runtime.runIfWaitingForDebugger", {}, session);
    Post("Target.detachFromTarget", {{"sessionId", session}}, event.sessionId);
    return;
  }
  // An out-of-process frame: its page events come in its own session.
  frame->SetSessionId(session);
  // The frame's session is updated before the new session is set up, and resume is true because
  // the target was attached paused.
  SetUpSession(session, frame->FrameId(), true);
}

// Only the subscription goes away; the frame stays in frames_.
void TTab::OnDetachedFromTarget(const Event& event) {
  std::string session = event.params.value("sessionId", std::string());
  if (auto found = sessions_.find(session); found != sessions_.end()) {
    host_.Connection().Unsubscribe(found->second);
    sessions_.erase(found);
  }
}

// An unknown parent or an id already known is ignored, so a repeated attach never makes a second
// browser.
void TTab::OnFrameAttached(const Event& event) {
  std::string id = event.params.value("frameId", std::string());
  TBrowser* parent = FindFrame(event.params.value("parentFrameId", std::string()));
  if (!parent || FindFrame(id)) return;
  auto frame = com::MakeObject<TBrowser>(this, parent, id, event.sessionId);
  frames_[id] = frame;
  parent->AddFrame(frame);
}

// A detach with reason "swap" is skipped, and the top frame is never removed.
void TTab::OnFrameDetached(const Event& event) {
  // A frame that moves to another process ("swap") stays the same browser.
  if (event.params.value("reason", std::string()) == "swap") return;
  std::string id = event.params.value("frameId", std::string());
  TBrowser* frame = FindFrame(id);
  if (!frame || frame == top_.get()) return;
  // keep holds a reference so that erasing the map entry cannot destroy the frame while this
  // method still uses it.
  ComPtr<TBrowser> keep(frame);
  if (TBrowser* parent = frame->Parent()) parent->RemoveFrame(frame);
  frame->Detach();
  frames_.erase(id);
}

// Only our world's contexts are recorded. The key pairs the session with the context number, so
// the same number in two sessions gives two entries.
void TTab::OnContextCreated(const Event& event) {
  const Json& context = event.params["context"];
  if (context.value("name", std::string()) != remote::kWorldName) return;
  std::string frameId = context["auxData"].value("frameId", std::string());
  contexts_[{event.sessionId, context.value("id", std::int64_t{0})}] = frameId;
}

void TTab::OnContextDestroyed(const Event& event) {
  auto id = event.params.value("executionContextId", std::int64_t{0});
  auto found = contexts_.find({event.sessionId, id});
  if (found == contexts_.end()) return;
  // The document is told with the context number as text. The entry is erased even when the frame
  // is already gone.
  if (TBrowser* frame = FindFrame(found->second))
    if (TDocument* document = frame->CurrentDocument())
      document->WorldDestroyed(std::to_string(id));
  contexts_.erase(found);
}

}  // namespace pelmora::chromium

namespace pelmora::chromium {

// Only our binding, called from a recorded context of our world in a known frame, is delivered,
// with its payload text, to that frame's browser.
void TTab::OnBindingCalled(const Event& event) {
  if (event.params.value("name", std::string()) != remote::kEventBinding) return;
  auto context =
      contexts_.find({event.sessionId, event.params.value("executionContextId", std::int64_t{0})});
  if (context == contexts_.end()) return;
  if (TBrowser* browser = FindFrame(context->second))
    remote::DeliverPageEvent(*browser, event.params.value("payload", std::string()));
}

}  // namespace pelmora::chromium
