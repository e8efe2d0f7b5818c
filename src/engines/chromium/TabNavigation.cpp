// Navigations of a tab: BeforeNavigate2 while the document request is held,
// NavigateComplete2 when a frame shows its new page, DocumentComplete (frames
// innermost first), the window's load and DownloadComplete when it stopped
// loading.
#include "engines/chromium/AsciiText.h"
#include "engines/chromium/BrowserHost.h"
#include "engines/chromium/Tab.h"
#include "platform/com/WideText.h"
#include "platform/dom/Events.h"
#include "platform/win/UrlCombine.h"
namespace pelmora::chromium {

namespace {

std::u16string Trimmed(const std::u16string& text) {
  auto first = text.find_first_not_of(u" \t\r\n\f");
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t\r\n\f") - first + 1);
}

// Addresses a browser window shows; others (mailto:) belong to other programs.
bool Loadable(const std::u16string& url) {
  for (auto scheme : {u"http:", u"https:", u"file:", u"about:", u"data:"})
    if (HasScheme(url, scheme)) return true;
  return false;
}

Variant PostVariant(const std::optional<std::vector<std::uint8_t>>& body) {
  return body ? Variant(com::ByteArray{0, *body}) : Variant();
}

std::u16string RequestUrl(const Json& request) {
  return com::ToWide(request.value("url", std::string()) +
                     request.value("urlFragment", std::string()));
}

std::optional<std::vector<std::uint8_t>> RequestBody(const Json& request) {
  if (!request.value("hasPostData", false)) return std::nullopt;
  std::string bytes;
  if (auto entries = request.find("postDataEntries"); entries != request.end()) {
    for (const auto& entry : *entries) bytes += Base64Decode(entry.value("bytes", std::string()));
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
    if (AsciiLower(com::ToWide(it.key())) == u"content-type" && it->is_string())
      return u"Content-Type: " + com::ToWide(it->get<std::string>()) + u"\r\n";
  return {};
}

// "Name: value" lines made into the protocol's header entries.
Json HeaderEntries(const std::u16string& headers) {
  Json entries = Json::array();
  std::string text = com::ToUtf8(headers);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    entries.push_back({{"name", line.substr(0, colon)}, {"value", value}});
  }
  return entries;
}

}  // namespace

TBrowser* TTab::FindByName(TBrowser& from, const std::u16string& name) const {
  for (TBrowser* frame : from.Frames()) {
    if (frame->FrameName() == name) return frame;
    if (TBrowser* inner = FindByName(*frame, name)) return inner;
  }
  return nullptr;
}

TBrowser* TTab::TargetOf(TBrowser& from, const std::u16string& target) {
  auto name = Trimmed(target);
  auto lower = AsciiLower(name);
  if (name.empty() || lower == u"_self") return &from;
  if (lower == u"_top") return from.Top();
  if (lower == u"_parent") return from.Parent() ? from.Parent() : &from;
  if (lower == u"_blank") return nullptr;
  return FindByName(*from.Top(), name);
}

bool TTab::FireBeforeNavigate(TBrowser& browser, const std::u16string& url, std::int32_t flags,
                              const std::optional<std::vector<std::uint8_t>>& body,
                              const std::u16string& headers) {
  ComPtr<TBrowser> keep(&browser);
  std::vector<Variant> args{
      Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(&browser))),
      Variant(url),
      Variant(flags),
      Variant(browser.FrameName()),
      PostVariant(body),
      Variant(headers),
      Variant(false)};
  top_->Events().Fire(dom::DISPID_BEFORENAVIGATE2, args);
  return !args[6].asBool() && !browser.Detached();
}

void TTab::FireNewWindow(const std::u16string& url,
                         const std::optional<std::vector<std::uint8_t>>& body,
                         const std::u16string& headers) {
  std::vector<Variant> args{Variant(), Variant(false), Variant(url)};
  top_->Events().Fire(dom::DISPID_NEWWINDOW2, args);
  if (args[1].asBool()) return;
  ComPtr<dom::IWebBrowser2> window;
  if (args[0].type() == com::VarType::Unknown)
    window = args[0].asUnknown().query<dom::IWebBrowser2>();
  if (!window) window = host_.OpenWindow();
  window->Navigate(url, Variant(), Variant(), PostVariant(body), Variant(headers));
}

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
  if (RefusesFile(*top_, top_.get(), url)) return;
  FireNewWindow(url, std::nullopt, u"");
}

void TTab::Navigate(TBrowser& browser, const std::u16string& url, std::int32_t flags,
                    const std::u16string& target, std::optional<std::vector<std::uint8_t>> body,
                    const std::u16string& headers) {
  // What was written into the page goes before it is left.
  FlushWrites();
  auto base = browser.LocationURL();
  auto absolute = win::CombineUrl(base.empty() ? u"about:blank" : base, url);
  std::u16string address = absolute ? *absolute : Trimmed(url);
  if (HasScheme(address, u"javascript:")) return;
  TBrowser* destination = (flags & dom::navOpenInNewWindow) ? nullptr : TargetOf(browser, target);
  if (!destination) return FireNewWindow(address, body, headers);
  if (RefusesFile(*destination, destination->Parent(), address)) return;
  if (!FireBeforeNavigate(*destination, address, flags, body, headers)) return;
  if (!Loadable(address)) return;
  destination->announced = TBrowser::Announced{address, std::move(body), headers};
  destination->navigating = true;
  destination->navigationRoot = true;
  destination->loadError.clear();
  destination->refreshing = false;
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
          {"body", Base64Encode(page->bytes)}},
         event.sessionId);
    return;
  }
  const auto& options = host_.Pages().Options();
  bool web = HasScheme(url, u"http:") || HasScheme(url, u"https:");
  if ((web && options.allowNetwork) || (HasScheme(url, u"file:") && options.allowFiles)) {
    Json params{{"requestId", requestId}};
    if (announced && announced->body) {
      params["method"] = "POST";
      std::string bytes(announced->body->begin(), announced->body->end());
      params["postData"] = Base64Encode(bytes);
      Json headers = HeaderEntries(announced->headers);
      if (auto sent = request.find("headers"); sent != request.end() && sent->is_object())
        for (auto it = sent->begin(); it != sent->end(); ++it)
          headers.push_back({{"name", it.key()}, {"value", *it}});
      params["headers"] = headers;
    }
    Post("Fetch.continueRequest", params, event.sessionId);
    return;
  }
  FireNavigateError(browser, url, dom::kNavigationFailed,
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
  if (!FireBeforeNavigate(*browser, url, 0, body, body ? BodyHeaders(request) : u""))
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
  FireBrowserEvent(dom::DISPID_NAVIGATECOMPLETE2, *browser, url);
}

void TTab::FireBrowserEvent(com::DISPID id, TBrowser& browser, const std::u16string& url) {
  std::vector<Variant> args{
      Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(&browser))), Variant(url)};
  top_->Events().Fire(id, args);
}

void TTab::Complete(TBrowser& browser) {
  ComPtr<TDocument> document(browser.CurrentDocument());
  if (!document || browser.completed) return;
  for (TBrowser* frame : browser.Frames())
    if (frame->CurrentDocument() && !frame->completed) Complete(*frame);
  if (browser.Detached() || document.get() != browser.CurrentDocument()) return;
  browser.completed = true;
  browser.navigating = false;
  document->SetReadyState(u"complete");
  ComPtr<TBrowser> keep(&browser);
  FireBrowserEvent(dom::DISPID_DOCUMENTCOMPLETE, browser, browser.LocationURL());
  if (!document->Closed()) document->WindowObject().FireLoad();
  if (browser.navigationRoot && !browser.Detached()) {
    browser.navigationRoot = false;
    top_->Events().Fire(dom::DISPID_DOWNLOADCOMPLETE);
  }
}

void TTab::OnFrameStartedNavigating(const Event& event) {
  // The page started a navigation: the host is busy until its request came.
  if (event.params.value("navigationType", std::string()) != "differentDocument") return;
  if (TBrowser* browser = FindFrame(event.params.value("frameId", std::string()))) {
    browser->navigating = true;
    browser->releasedUntil = {};
  }
}

void TTab::OnFrameStoppedLoading(const Event& event) {
  TBrowser* browser = FindFrame(event.params.value("frameId", std::string()));
  if (!browser) return;
  ComPtr<TBrowser> keep(browser);
  Complete(*browser);
  // A navigation that showed no new page (a download, an empty answer), or
  // a frame's first one that Chromium refused before any request (a frame
  // that nests its own page).
  if ((browser->completed || !browser->CurrentDocument()) && browser->heldRequest.empty() &&
      !browser->announced)
    browser->navigating = false;
}

}  // namespace pelmora::chromium
