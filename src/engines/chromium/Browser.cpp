/*
 * Implements a Chromium frame's browser by handing work to its tab: protocol calls go through the
 * tab in this frame's session, navigation is passed to the tab with this frame as its target, and
 * page scripts get an isolated world bound to this browser. The engine counts as gone once the
 * host's shared connection has closed.
 */
#include "engines/chromium/Browser.h"

#include "engines/chromium/BrowserHost.h"
#include "engines/chromium/IsolatedWorld.h"
#include "engines/chromium/Tab.h"

namespace pelmora::chromium {

TBrowser::TBrowser(TTab* tab, TBrowser* parent, std::string frameId, std::string sessionId)
    : TFrame(tab->Host().Loop(), parent),
      tab_(tab),
      frameId_(std::move(frameId)),
      sessionId_(std::move(sessionId)) {}

std::string TBrowser::EngineGone() const {
  auto& connection = tab_->Host().Connection();
  // An empty string means the engine still runs; otherwise it is the connection's close reason
  // behind a fixed prefix.
  return connection.Closed() ? "Chromium is gone: " + connection.CloseReason() : std::string();
}

Json TBrowser::Call(const std::string& method, const Json& params) {
  CheckLive();
  // The stored session id routes the call to whichever session owns this frame.
  return tab_->Call(method, params, sessionId_);
}

std::unique_ptr<remote::IPageWorld> TBrowser::MakeWorld() {
  return std::make_unique<TIsolatedWorld>(*this);
}

void TBrowser::NavigateFrame(const std::u16string& url, std::int32_t flags,
                             const std::u16string& target, PostBody body,
                             const std::u16string& headers) {
  tab_->Navigate(*this, url, flags, target, std::move(body), headers);
}

void TBrowser::StopLoading() { Call("Page.stopLoading"); }

}  // namespace pelmora::chromium
