#pragma once
// One Chromium tab: its top-level browser, the browsers of its frames (same
// site ones and out-of-process ones, each out-of-process frame with its own
// flattened session), and the protocol events that drive them. Events are
// read on the connection's reader thread, queued here and handled on the
// window thread in the order they came (remote::TEventQueue). Navigation requests of documents are
// held on the Fetch domain until BeforeNavigate2 has been answered (the
// page cannot be read then: Chromium holds calls to a navigating frame);
// page events reach the sinks through a binding of our isolated world.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engines/chromium/Browser.h"
#include "engines/chromium/DevTools.h"
#include "engines/chromium/Targets.h"
#include "engines/remote/EventQueue.h"

namespace pelmora::chromium {

class TChromiumHost;

class TTab : public std::enable_shared_from_this<TTab> {
 public:
  TTab(TChromiumHost& host, TAttachedTarget target);
  ~TTab();
  TTab(const TTab&) = delete;
  TTab& operator=(const TTab&) = delete;

  // Sets the tab's session up; call once after construction.
  void Start();
  // Closes the page and detaches every browser of it.
  void Close();

  TChromiumHost& Host() { return host_; }
  // The DevTools target id of the tab's page.
  const std::string& TargetId() const { return target_.targetId; }
  ComPtr<TBrowser> Top() const { return top_; }
  // A call in one of the tab's sessions; failures become dom errors
  // (kElementGone once Chromium is gone).
  Json Call(const std::string& method, const Json& params, const std::string& sessionId);
  // A call whose answer nobody waits for.
  void Post(const std::string& method, const Json& params, const std::string& sessionId);
  // Navigate of one of the tab's browsers.
  void Navigate(TBrowser& browser, const std::u16string& url, std::int32_t flags,
                const std::u16string& target, PostBody body, const std::u16string& headers);
  // Sends the writes every document of the tab still holds queued.
  void FlushWrites();
  // Nothing is loading and no event waits.
  bool Idle() const;

 private:
  using Event = remote::TEvent;
  using Handler = void (TTab::*)(const Event&);

  // Follows a session's events; `rootFrameId` is the frame whose
  // navigation takes the session's page away.
  void SetUpSession(const std::string& sessionId, const std::string& rootFrameId, bool resume);
  void WatchPopups();
  void Handle(const Event& event);
  TBrowser* FindFrame(const std::string& frameId) const;
  void OnResponsePaused(TBrowser& browser, const Event& event);
  void ResumeRequest(TBrowser& browser, const Event& event,
                     const std::optional<TBrowser::Announced>& announced);
  void FailRequest(TBrowser& browser, const Event& event);

  void OnAttachedToTarget(const Event& event);
  void OnDetachedFromTarget(const Event& event);
  void OnFrameAttached(const Event& event);
  void OnFrameDetached(const Event& event);
  void OnFrameNavigated(const Event& event);
  void OnFrameStoppedLoading(const Event& event);
  void OnLifecycleEvent(const Event& event);
  void OnFrameStartedNavigating(const Event& event);
  void OnRequestPaused(const Event& event);
  void OnContextCreated(const Event& event);
  void OnContextDestroyed(const Event& event);
  void OnBindingCalled(const Event& event);
  void OnWindowOpen(const Event& event);
  void OnLogEntry(const Event& event);
  void OnNavigationRequested(const Event& event);

  static const std::map<std::string, Handler>& Handlers();

  TChromiumHost& host_;
  TAttachedTarget target_;
  ComPtr<TBrowser> top_;
  std::map<std::string, ComPtr<TBrowser>> frames_;
  std::map<std::string, TConnection::SubscriptionId> sessions_;
  std::optional<TConnection::SubscriptionId> popups_;
  // (session, context) -> frame, for our world's contexts.
  std::map<std::pair<std::string, std::int64_t>, std::string> contexts_;
  remote::TEventQueue queue_;
  int navigateCalls_ = 0;
  bool closed_ = false;
};

}  // namespace pelmora::chromium
