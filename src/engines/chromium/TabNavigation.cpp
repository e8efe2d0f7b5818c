// Navigations of a tab: BeforeNavigate2 while the document request is held,
// NavigateComplete2 when a frame shows its new page, DocumentComplete (frames
// innermost first), the window's load and DownloadComplete when it stopped
// loading.
#include "engines/remote/AsciiText.h"
#include "engines/remote/Navigation.h"
#include "engines/remote/PageSource.h"
#include "engines/chromium/BrowserHost.h"
#include "engines/chromium/Tab.h"
#include "platform/com/WideText.h"
#include "platform/dom/Events.h"
namespace pelmora::chromium {

namespace {

std::u16string RequestUrl(const Json& request) {
  return com::ToWide(request.value("url", std::string()) +
                     request.value("urlFragment", std::string()));
}

std::optional<std::vector<std::uint8_t>> RequestBody(const Json& request) {
  if (!request.value("hasPostData", false)) return std::nullopt;
  std::string bytes;
  if (auto entries = request.find("postDataEntries"); entries != request.end()) {
    for (const auto& entry : *entries) bytes += remote::Base64Decode(entry.value("bytes", std::string()));
  } else {
    bytes = request.value("postData", std::string());
  }
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The headers a page's POST carries that say what its body is.
std::u16string BodyHeaders(const Json& request) {
  auto headers = request.find("headers");
  if (headers == request.end() || !headers->is_object()) return {};
  for (auto it = headers->begin(); it != headers->end(); ++it)
    if (remote::AsciiLower(com::ToWide(it.key())) == u"content-type" && it->is_string())
      return u"Content-Type: " + com::ToWide(it->get<std::string>()) + u"\r\n";
  return {};
}

// Navigate's header lines as the protocol's header entries.
Json HeaderEntries(const std::u16string& headers) {
  Json entries = Json::array();
  for (const auto& [name, value] : remote::HeaderLines(headers))
    entries.push_back({{"name", name}, {"value", value}});
  return entries;
}

}  // namespace

void TTab::WatchPopups() {
  // A window the page opens is announced (Page.windowOpen) and made as our
  // own window, after NewWindow2 and on the thread its sinks choose; the
  // tab Chromium made for it would be a second, unwatched one, so it goes
  // at once. Chromium tells of new targets only while they are discovered.
  auto& connection = host_.Connection();
  Post("Target.setDiscoverTargets", {{"discover", true}}, {});
  popups_ = connection.Subscribe(
      {}, [&connection, opener = target_.targetId](const std::string& method, const Json& params) {
        if (method != "Target.targetCreated") return;
        const Json& info = params["targetInfo"];
        if (info.value("type", std::string()) != "page" ||
            info.value("openerId", std::string()) != opener)
          return;
        connection.CallAsync("Target.closeTarget", {{"targetId", info["targetId"]}}, {},
                             [](const Json&, std::exception_ptr) {});
      });
}

void TTab::OnWindowOpen(const Event& event) {
  auto url = com::ToWide(event.params.value("url", std::string()));
  if (remote::RefusesFile(*top_, top_.get(), url)) return;
  remote::FireNewWindow(*top_, url, std::nullopt, u"", [this] { return host_.OpenWindow(); });
}

void TTab::Navigate(TBrowser& browser, const std::u16string& url, std::int32_t flags,
                    const std::u16string& target, PostBody body, const std::u16string& headers) {
  // What was written into the page goes before it is left.
  FlushWrites();
  auto navigation = remote::StartNavigation(browser, url, flags, target, std::move(body), headers,
                                            [this] { return host_.OpenWindow(); });
  if (!navigation) return;
  auto* destination = static_cast<TBrowser*>(navigation->destination);
  const auto& address = navigation->address;
  ++navigateCalls_;
  std::weak_ptr<TTab> weak = weak_from_this();
  std::string frameId = destination->FrameId();
  auto& loop = host_.Loop();
  host_.Connection().CallAsync(
      "Page.navigate", {{"url", com::ToUtf8(address)}, {"frameId", frameId}},
      destination->SessionId(),
      [weak, frameId, &loop](const Json& result, std::exception_ptr error) {
        loop.Post([weak, frameId, result, error] {
          auto tab = weak.lock();
          if (!tab) return;
          --tab->navigateCalls_;
          TBrowser* frame = tab->FindFrame(frameId);
          if (!frame) return;
          std::string errorText = error ? "the navigation failed" : result.value("errorText", "");
          if (!errorText.empty() && errorText != "net::ERR_ABORTED")
            frame->loadError = com::ToWide(errorText);
          // No new document comes (cancelled, or within the same page).
          if (error || errorText == "net::ERR_ABORTED" || !result.contains("loaderId")) {
            frame->announced.reset();
            if (frame->completed) frame->navigating = false;
          }
        });
      });
}

void TTab::FailRequest(TBrowser& browser, const Event& event) {
  browser.navigating = !browser.completed;
  browser.refreshing = false;
  Post("Fetch.failRequest", {{"requestId", event.params["requestId"]}, {"errorReason", "Aborted"}},
       event.sessionId);
}

void TTab::ResumeRequest(TBrowser& browser, const Event& event,
                         const std::optional<TBrowser::Announced>& announced) {
  const Json& request = event.params["request"];
  auto url = RequestUrl(request);
  const Json requestId = event.params["requestId"];
  if (auto page = host_.Pages().Find(url)) {
    Post("Fetch.fulfillRequest",
         {{"requestId", requestId},
          {"responseCode", 200},
          {"responseHeaders",
           Json::array({{{"name", "Content-Type"}, {"value", page->contentType}}})},
          {"body", remote::Base64Encode(page->bytes)}},
         event.sessionId);
    return;
  }
  const auto& options = host_.Pages().Options();
  bool web = remote::HasScheme(url, u"http:") || remote::HasScheme(url, u"https:");
  if ((web && options.allowNetwork) || (remote::HasScheme(url, u"file:") && options.allowFiles)) {
    Json params{{"requestId", requestId}};
    if (announced && announced->body) {
      params["method"] = "POST";
      std::string bytes(announced->body->begin(), announced->body->end());
      params["postData"] = remote::Base64Encode(bytes);
      Json headers = HeaderEntries(announced->headers);
      if (auto sent = request.find("headers"); sent != request.end() && sent->is_object())
        for (auto it = sent->begin(); it != sent->end(); ++it)
          headers.push_back({{"name", it.key()}, {"value", *it}});
      params["headers"] = headers;
    }
    Post("Fetch.continueRequest", params, event.sessionId);
    return;
  }
  remote::FireNavigateError(browser, url, dom::kNavigationFailed,
                    "cannot load " + com::ToUtf8(url) + ": not available here");
  if (browser.refreshing) {
    browser.heldRequest.clear();
    return FailRequest(browser, event);
  }
  browser.loadError = u"cannot load " + url + u": not available here";
  Post("Fetch.fulfillRequest",
       {{"requestId", requestId},
        {"responseCode", 404},
        {"responseHeaders", Json::array({{{"name", "Content-Type"}, {"value", "text/html"}}})},
        {"body", ""}},
       event.sessionId);
}

void TTab::OnRequestPaused(const Event& event) {
  const Json& request = event.params["request"];
  bool response =
      event.params.contains("responseStatusCode") || event.params.contains("responseErrorReason");
  TBrowser* browser = FindFrame(event.params.value("frameId", std::string()));
  if (!browser) {
    Post(response ? "Fetch.continueResponse" : "Fetch.continueRequest",
         {{"requestId", event.params["requestId"]}}, event.sessionId);
    return;
  }
  ComPtr<TBrowser> keep(browser);
  if (response) return OnResponsePaused(*browser, event);
  std::string networkId = event.params.value("networkId", std::string());
  // A redirect of a navigation that was announced already.
  if (!networkId.empty() && browser->heldRequest == networkId)
    return ResumeRequest(*browser, event, std::nullopt);
  if (browser->announced) {
    auto announced = std::move(browser->announced);
    browser->announced.reset();
    browser->heldRequest = networkId;
    return ResumeRequest(*browser, event, announced);
  }
  // The page asked for it (a link, a form, a refresh, a frame).
  bool root = !browser->Parent() || browser->Parent()->completed;
  auto url = RequestUrl(request);
  auto body = RequestBody(request);
  struct Holding {
    TBrowser& browser;
    ~Holding() { browser.holdingPageRequest = false; }
  } holding{*browser};
  browser->holdingPageRequest = true;
  if (!remote::FireBeforeNavigate(*browser, url, 0, body, body ? BodyHeaders(request) : u""))
    return FailRequest(*browser, event);
  browser->navigating = true;
  browser->navigationRoot = root;
  browser->loadError.clear();
  browser->heldRequest = networkId;
  ResumeRequest(*browser, event, std::nullopt);
}

void TTab::OnFrameNavigated(const Event& event) {
  const Json& frame = event.params["frame"];
  std::string id = frame.value("id", std::string());
  TBrowser* browser = FindFrame(id);
  if (!browser) {
    TBrowser* parent = FindFrame(frame.value("parentId", std::string()));
    if (!parent) return;
    auto created = com::MakeObject<TBrowser>(this, parent, id, event.sessionId);
    frames_[id] = created;
    parent->AddFrame(created);
    browser = created.get();
  }
  ComPtr<TBrowser> keep(browser);
  std::u16string url =
      com::ToWide(frame.contains("unreachableUrl") ? frame.value("unreachableUrl", std::string())
                                                   : frame.value("url", std::string()) +
                                                         frame.value("urlFragment", std::string()));
  browser->heldRequest.clear();
  browser->refreshing = false;
  browser->ShowDocument(url, com::ToWide(frame.value("name", std::string())));
  remote::FireBrowserEvent(dom::DISPID_NAVIGATECOMPLETE2, *browser, url);
}

void TTab::OnFrameStartedNavigating(const Event& event) {
  // The page started a navigation: the host is busy until its request came.
  if (event.params.value("navigationType", std::string()) != "differentDocument") return;
  if (TBrowser* browser = FindFrame(event.params.value("frameId", std::string()))) {
    browser->navigating = true;
    browser->releasedUntil = {};
  }
}

void TTab::OnLifecycleEvent(const Event& event) {
  // Parsed: the page counts as loaded once it stopped loading, or after a
  // short while when subresources hang.
  if (event.params.value("name", std::string()) != "DOMContentLoaded") return;
  if (TBrowser* browser = FindFrame(event.params.value("frameId", std::string())))
    remote::ArmLoadBound(*browser);
}

void TTab::OnFrameStoppedLoading(const Event& event) {
  TBrowser* browser = FindFrame(event.params.value("frameId", std::string()));
  if (!browser) return;
  ComPtr<TBrowser> keep(browser);
  remote::Complete(*browser);
  // A navigation that showed no new page (a download, an empty answer), or
  // a frame's first one that Chromium refused before any request (a frame
  // that nests its own page).
  if ((browser->completed || !browser->CurrentDocument()) && browser->heldRequest.empty() &&
      !browser->announced)
    browser->navigating = false;
}

}  // namespace pelmora::chromium
