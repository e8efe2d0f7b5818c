/*
 * Binds a Firefox browsing context to its tab. Navigation, stopping and the engine-gone text all
 * go through the tab and its host's connection. The realm of the sandbox in each new document is
 * kept, so worlds are made in that realm.
 */
#include "engines/firefox/Browser.h"

#include "engines/firefox/BrowserHost.h"
#include "engines/firefox/Sandbox.h"
#include "engines/firefox/Tab.h"

namespace pelmora::firefox {

TBrowser::TBrowser(TTab* tab, TBrowser* parent, std::string context)
    : TFrame(tab->Host().Loop(), parent), tab_(tab), context_(std::move(context)) {}

std::string TBrowser::EngineGone() const {
  auto& connection = tab_->Host().Connection();
  // An empty string means the connection still stands; otherwise the reason it closed follows the
  // prefix.
  return connection.Closed() ? "Firefox is gone: " + connection.CloseReason() : std::string();
}

void TBrowser::ShowRealm(const std::string& realm, const std::u16string& url,
                         const std::u16string& name) {
  // The realm is stored before the document is shown, so MakeWorld builds its sandbox in the new
  // document.
  realm_ = realm;
  ShowDocument(url, name);
}

std::unique_ptr<remote::IPageWorld> TBrowser::MakeWorld() {
  return std::make_unique<TSandbox>(*this, realm_);
}

void TBrowser::NavigateFrame(const std::u16string& url, std::int32_t flags,
                             const std::u16string& target, PostBody body,
                             const std::u16string& headers) {
  tab_->Navigate(*this, url, flags, target, std::move(body), headers);
}

void TBrowser::StopLoading() {
  // BiDi has no stop: the frame's own document is asked to stop loading.
  tab_->Call("script.evaluate", {{"expression", "window.stop()"},
                                  {"awaitPromise", false},
                                  {"target", {{"context", context_}, {"sandbox", "pelmora"}}}});
}

}  // namespace pelmora::firefox
