#pragma once
// One Firefox tab: a top-level browsing context, the browsers of the frames
// in its tree (cross-origin ones alike) and the BiDi events that drive them.
// Events are read on the connection's reader thread, filtered to the tab's
// own contexts there, and handled on the window thread in the order they
// came. Document requests are held by a network intercept of the tab until
// BeforeNavigate2 has been answered (other requests go on at once, from the
// reader thread); page events reach the sinks through the channel of our
// preload script's sandbox.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engines/firefox/Browser.h"
#include "engines/remote/EventQueue.h"

namespace pelmora::firefox {

class TFirefoxHost;

class TTab : public std::enable_shared_from_this<TTab> {
 public:
  explicit TTab(TFirefoxHost& host);
  ~TTab();
  TTab(const TTab&) = delete;
  TTab& operator=(const TTab&) = delete;

  // Opens the tab with its preload script and intercept; call once after
  // construction. Throws what the protocol throws.
  void Start();
  // Closes the tab and detaches every browser of it.
  void Close();

  TFirefoxHost& Host() { return host_; }
  ComPtr<TBrowser> Top() const { return top_; }
  // A call of the tab; failures become dom errors (kElementGone once
  // Firefox is gone). Protocol errors are thrown as they are.
  Json Call(const std::string& method, const Json& params);
  // A call whose answer nobody waits for.
  void Post(const std::string& method, const Json& params);
  // Navigate of one of the tab's browsers.
  void Navigate(TBrowser& browser, const std::u16string& url, std::int32_t flags,
                const std::u16string& target, PostBody body, const std::u16string& headers);
  // Nothing is loading and no event waits.
  bool Idle() const;

 private:
  using Event = remote::TEvent;
  using Handler = void (TTab::*)(const Event&);

  // On the reader thread.
  void Hear(const std::string& method, const Json& params);
  bool Owns(const std::string& context) const;
  // A form of ours was sent to another window: Firefox opens that one
  // without an opener, so it is known by the address it asks for.
  void ExpectFormWindow(const Json& params);
  // Whether `context` is a window one of our pages opened, told by the
  // first address it loads (then no longer asked about).
  bool ClaimsWindow(const std::string& context, const std::string& url);
  // On the window thread.
  void Handle(const Event& event);
  TBrowser* FindFrame(const std::string& context) const;
  // The subframe of `parent` that comes after `context` in its page.
  TBrowser* NextSibling(TBrowser& parent, const std::string& context);
  void Resume(TBrowser& browser, const Json& request,
              const std::optional<TBrowser::Announced>& announced);
  void Fail(TBrowser& browser, const Json& request);
  void Fulfil(const Json& request, int status, const std::string& contentType,
              const std::string& bytes);

  void OnContextCreated(const Event& event);
  void OnContextDestroyed(const Event& event);
  void OnNavigationStarted(const Event& event);
  void OnRequest(const Event& event);
  void OnResponse(const Event& event);
  void OnResponseStarted(const Event& event);
  // The answer to a refresh is held until its status is known: a refresh
  // whose page fails is dropped, and the page that asked stays.
  void HoldRefreshAnswer(TBrowser& browser, const std::string& url);
  void OnFetchError(const Event& event);
  void OnNavigationCommitted(const Event& event);
  void OnLogEntry(const Event& event);
  void OnRealmDestroyed(const Event& event);
  void OnDomContentLoaded(const Event& event);
  void OnLoad(const Event& event);
  void OnNavigationEnded(const Event& event);
  void OnMessage(const Event& event);
  void OnPopup(const Event& event);
  static const std::map<std::string, Handler>& Handlers();

  TFirefoxHost& host_;
  ComPtr<TBrowser> top_;
  std::map<std::string, ComPtr<TBrowser>> frames_;
  std::optional<std::uint64_t> subscription_;
  std::string channel_;
  std::string preloadScript_;
  std::string intercept_;
  // What the reader thread filters by: the tab's contexts, the windows its
  // pages opened (each closed once its address is known) and our realms.
  mutable std::mutex owned_;
  std::set<std::string> contexts_;
  std::set<std::string> popups_;
  // The addresses (without query) our forms sent to new windows, and the
  // top-level windows without an opener, opened while one was awaited,
  // whose first address is not known yet.
  std::set<std::string> orphans_;
  std::deque<std::string> formWindows_;
  // Those of the windows above that loaded an empty page.
  std::set<std::string> blankWindows_;
  std::set<std::string> realms_;
  remote::TEventQueue queue_;
  int navigateCalls_ = 0;
  bool closed_ = false;
};

}  // namespace pelmora::firefox
