// Navigations that fail or that a page may not make. A page from the web
// never shows a file: Chromium refuses the page's own attempts (a frame, a
// link, a form, a refresh) and says so in its log; we refuse the ones we
// make for it (a frame its owner navigates, a window it opens). Either way
// NavigateError tells the sinks. A document that comes back with an error
// raises NavigateError too, and a refresh that fails is dropped, so that the
// page that asked for it stays.
#include "engines/remote/Navigation.h"
#include "engines/chromium/Tab.h"
#include "platform/com/WideText.h"
#include "platform/dom/Events.h"

namespace pelmora::chromium {

namespace {

// How Chromium's log tells of a document a page may not load.
constexpr std::string_view kRefusedPrefix = "Not allowed to load local resource: ";

}  // namespace

void TTab::OnLogEntry(const Event& event) {
  const Json& entry = event.params["entry"];
  auto text = entry.value("text", std::string());
  if (entry.value("source", std::string()) != "security" || !text.starts_with(kRefusedPrefix))
    return;
  // The log does not say which frame asked: the frame the session is for.
  TBrowser* browser = top_.get();
  for (const auto& [id, frame] : frames_)
    if (frame->SessionId() == event.sessionId &&
        (!frame->Parent() || frame->Parent()->SessionId() != event.sessionId))
      browser = frame.get();
  auto url = com::ToWide(text.substr(kRefusedPrefix.size()));
  remote::FireNavigateError(*browser, url, dom::kNavigationRefused, remote::FileRefusal(url));
}

void TTab::OnNavigationRequested(const Event& event) {
  auto reason = event.params.value("reason", std::string());
  if (TBrowser* browser = FindFrame(event.params.value("frameId", std::string())))
    browser->refreshing = reason == "metaTagRefresh" || reason == "httpHeaderRefresh";
}

void TTab::OnResponsePaused(TBrowser& browser, const Event& event) {
  const Json requestId = event.params["requestId"];
  auto status = event.params.value("responseStatusCode", 0);
  auto error = event.params.value("responseErrorReason", std::string());
  bool refresh = std::exchange(browser.refreshing, false);
  if (error.empty() && status < 400) {
    Post("Fetch.continueResponse", {{"requestId", requestId}}, event.sessionId);
    return;
  }
  auto url = com::ToWide(event.params["request"].value("url", std::string()));
  remote::FireNavigateError(browser, url, error.empty() ? status : dom::kNavigationFailed,
                    "cannot load " + com::ToUtf8(url) + ": " +
                        (error.empty() ? "the server answered " + std::to_string(status) : error));
  if (!refresh) {
    Post("Fetch.continueResponse", {{"requestId", requestId}}, event.sessionId);
    return;
  }
  browser.heldRequest.clear();
  FailRequest(browser, event);
}

}  // namespace pelmora::chromium
