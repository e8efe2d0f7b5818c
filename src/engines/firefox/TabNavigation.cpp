// Navigations of a Firefox tab: BeforeNavigate2 while the intercept holds
// the document request, NavigateComplete2 when our sandbox appears in the
// frame's new document, DocumentComplete (frames innermost first), the
// window's load and DownloadComplete at the document's load, or a short
// while after it was parsed when its subresources do not finish.
#include <utility>

#include "engines/firefox/BrowserHost.h"
#include "engines/firefox/ErrorPage.h"
#include "engines/firefox/Sandbox.h"
#include "engines/firefox/Tab.h"
#include "engines/remote/AsciiText.h"
#include "engines/remote/Navigation.h"
#include "engines/remote/PageScript.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"
#include "platform/dom/Events.h"

namespace pelmora::firefox {

namespace {

// A BiDi header's text value.
std::string HeaderText(const Json& header) {
  const Json& value = header["value"];
  return value.value("type", std::string()) == "string" ? value.value("value", std::string())
                                                         : std::string();
}

// The header a page's POST carries that says what its body is.
std::u16string BodyHeaders(const Json& request) {
  for (const auto& header : request.value("headers", Json::array()))
    if (remote::AsciiLower(com::ToWide(header.value("name", std::string()))) == u"content-type")
      return u"Content-Type: " + com::ToWide(HeaderText(header)) + u"\r\n";
  return {};
}

Json HeaderEntry(const std::string& name, const std::string& value) {
  return {{"name", name}, {"value", StringValue(value)}};
}

}  // namespace

void TTab::Navigate(TBrowser& browser, const std::u16string& url, std::int32_t flags,
                    const std::u16string& target, PostBody body, const std::u16string& headers) {
  // What was written into the page goes before it is left.
  top_->FlushWrites();
  auto navigation = remote::StartNavigation(browser, url, flags, target, std::move(body), headers,
                                            [this] { return host_.OpenWindow(); });
  if (!navigation) return;
  auto* destination = static_cast<TBrowser*>(navigation->destination);
  ++navigateCalls_;
  std::weak_ptr<TTab> weak = weak_from_this();
  std::string context = destination->Context();
  auto& loop = host_.Loop();
  host_.Connection().CallAsync(
      "browsingContext.navigate",
      {{"context", context}, {"url", com::ToUtf8(navigation->address)}, {"wait", "none"}}, {},
      [weak, context, &loop](const Json&, std::exception_ptr error) {
        loop.Post([weak, context, error] {
          auto tab = weak.lock();
          if (!tab) return;
          --tab->navigateCalls_;
          TBrowser* frame = tab->FindFrame(context);
          if (!frame || !error) return;
          // No new document comes.
          frame->announced.reset();
          if (frame->completed) frame->navigating = false;
        });
      });
}

void TTab::OnNavigationStarted(const Event& event) {
  // The page started a navigation: the host is busy until its request came.
  if (TBrowser* frame = FindFrame(event.params.value("context", std::string()))) {
    frame->navigating = true;
    frame->releasedUntil = {};
  }
}

void TTab::Fulfil(const Json& request, int status, const std::string& contentType,
                  const std::string& bytes) {
  Post("network.provideResponse",
       {{"request", request["request"]},
        {"statusCode", status},
        {"reasonPhrase", status == 200 ? "OK" : "Not Found"},
        {"headers", Json::array({HeaderEntry("Content-Type", contentType)})},
        {"body", {{"type", "base64"}, {"value", remote::Base64Encode(bytes)}}}});
}

void TTab::Fail(TBrowser& browser, const Json& request) {
  browser.navigating = !browser.completed;
  browser.refreshing = false;
  Post("network.failRequest", {{"request", request["request"]}});
}

void TTab::Resume(TBrowser& browser, const Json& request,
                  const std::optional<TBrowser::Announced>& announced) {
  auto url = com::ToWide(request.value("url", std::string()));
  if (auto page = host_.Pages().Find(url)) return Fulfil(request, 200, page->contentType, page->bytes);
  const auto& options = host_.Pages().Options();
  bool web = remote::HasScheme(url, u"http:") || remote::HasScheme(url, u"https:");
  if ((web && options.allowNetwork) || (remote::HasScheme(url, u"file:") && options.allowFiles)) {
    Json params{{"request", request["request"]}};
    if (browser.refreshing && web) HoldRefreshAnswer(browser, request.value("url", std::string()));
    if (announced && announced->body) {
      std::string bytes(announced->body->begin(), announced->body->end());
      params["method"] = "POST";
      params["body"] = {{"type", "base64"}, {"value", remote::Base64Encode(bytes)}};
      Json headers = request.value("headers", Json::array());
      for (const auto& [name, value] : remote::HeaderLines(announced->headers))
        headers.push_back(HeaderEntry(name, value));
      params["headers"] = headers;
    }
    Post("network.continueRequest", params);
    return;
  }
  remote::FireNavigateError(browser, url, dom::kNavigationFailed,
                            "cannot load " + com::ToUtf8(url) + ": not available here");
  if (browser.refreshing) {
    browser.heldRequest.clear();
    return Fail(browser, request);
  }
  browser.loadError = u"cannot load " + url + u": not available here";
  Fulfil(request, 404, "text/html", "");
}

void TTab::OnRequest(const Event& event) {
  if (!event.params.value("isBlocked", false)) return;
  const Json& request = event.params["request"];
  TBrowser* browser = FindFrame(event.params.value("context", std::string()));
  if (!browser) {
    Post("network.continueRequest", {{"request", request["request"]}});
    return;
  }
  ComPtr<TBrowser> keep(browser);
  std::string id = request.value("request", std::string());
  // A redirect of a navigation that was announced already.
  if (event.params.value("redirectCount", 0) > 0 && browser->heldRequest == id)
    return Resume(*browser, request, std::nullopt);
  if (browser->announced) {
    auto announced = std::move(browser->announced);
    browser->announced.reset();
    browser->heldRequest = id;
    return Resume(*browser, request, announced);
  }
  // The page asked for it (a link, a form, a refresh, a frame). BiDi tells
  // a request body's size, not its bytes: a form's POST reaches the sinks
  // with the body our sandbox read from the form's data set.
  bool root = !browser->Parent() || browser->Parent()->completed;
  auto url = com::ToWide(request.value("url", std::string()));
  // The refresh the document asked for, or a navigation of another kind.
  bool refresh = !browser->refreshTo.empty() && browser->refreshTo == request.value("url", "");
  browser->refreshTo.clear();
  PostBody body;
  if (request.value("method", std::string()) == "POST") body = std::move(browser->submittedBody);
  browser->submittedBody.reset();
  if (!remote::FireBeforeNavigate(*browser, url, 0, body, body ? BodyHeaders(request) : u""))
    return Fail(*browser, request);
  browser->navigating = true;
  browser->navigationRoot = root;
  browser->loadError.clear();
  browser->refreshing = refresh;
  browser->heldRequest = id;
  Resume(*browser, request, std::nullopt);
}

namespace {

// A document that came back with an error status: the sinks hear why.
// Answers whether it did.
bool TellErrorStatus(TBrowser& browser, const Json& params) {
  auto status = params["response"].value("status", 0);
  if (status < 400) return false;
  auto url = com::ToWide(params["request"].value("url", std::string()));
  remote::FireNavigateError(browser, url, status,
                            "cannot load " + com::ToUtf8(url) + ": the server answered " +
                                std::to_string(status));
  return true;
}

}  // namespace

void TTab::OnResponse(const Event& event) {
  if (TBrowser* browser = FindFrame(event.params.value("context", std::string())))
    TellErrorStatus(*browser, event.params);
}

void TTab::HoldRefreshAnswer(TBrowser& browser, const std::string& url) {
  try {
    browser.refreshIntercept =
        Call("network.addIntercept",
             {{"phases", Json::array({"responseStarted"})},
              {"contexts", Json::array({browser.Context()})},
              {"urlPatterns", Json::array({{{"type", "string"}, {"pattern", url}}})}})
            .value("intercept", std::string());
  } catch (const TProtocolError&) {
    // Not held: a failed refresh then shows its page, as a link's would.
  }
}

void TTab::OnResponseStarted(const Event& event) {
  if (!event.params.value("isBlocked", false)) return;
  const Json& request = event.params["request"];
  TBrowser* browser = FindFrame(event.params.value("context", std::string()));
  if (browser && !browser->refreshIntercept.empty()) {
    Post("network.removeIntercept", {{"intercept", browser->refreshIntercept}});
    browser->refreshIntercept.clear();
  }
  if (!browser || !browser->refreshing) {
    Post("network.continueResponse", {{"request", request["request"]}});
    return;
  }
  ComPtr<TBrowser> keep(browser);
  if (!TellErrorStatus(*browser, event.params) || browser->Detached()) {
    Post("network.continueResponse", {{"request", request["request"]}});
    return;
  }
  browser->heldRequest.clear();
  Fail(*browser, request);
}

void TTab::OnFetchError(const Event& event) {
  TBrowser* browser = FindFrame(event.params.value("context", std::string()));
  if (!browser) return;
  auto url = com::ToWide(event.params["request"].value("url", std::string()));
  auto error = event.params.value("errorText", std::string("the request failed"));
  // Our own failRequest of a cancelled navigation is no error of the page.
  if (browser->heldRequest.empty()) return;
  browser->loadError = com::ToWide(error);
  remote::FireNavigateError(*browser, url, dom::kNavigationFailed,
                            "cannot load " + com::ToUtf8(url) + ": " + error);
}

void TTab::OnNavigationCommitted(const Event& event) {
  TBrowser* browser = FindFrame(event.params.value("context", std::string()));
  if (!browser) return;
  ComPtr<TBrowser> keep(browser);
  auto url = com::ToWide(event.params.value("url", std::string()));
  // Firefox's error page in place of one it could not load (a missing file
  // says nothing else): the sinks hear why, unless the network told already.
  if (auto failure = ReadErrorPage(event.params.value("url", std::string()));
      failure && browser->loadError.empty()) {
    std::string reason = "cannot load " + failure->url + ": " + failure->code;
    browser->loadError = com::ToWide(reason);
    remote::FireNavigateError(*browser, com::ToWide(failure->url), dom::kNavigationFailed, reason);
    if (browser->Detached()) return;
  }
  // The sandbox of the document now in the frame, set up for it (a frame's
  // first, empty document is replaced in the same window and sandbox), and
  // the frame's name.
  std::string realm;
  std::u16string name;
  try {
    Json reply = Call("script.callFunction",
                      {{"functionDeclaration", AdoptFunction()},
                       {"awaitPromise", false},
                       {"target",
                        {{"context", browser->Context()}, {"sandbox", remote::kWorldName}}},
                       {"resultOwnership", "none"}});
    realm = reply.value("realm", std::string());
    name = com::ToWide(reply["result"].value("value", std::string()));
  } catch (const std::exception&) {
    return;  // the document went already
  }
  browser->heldRequest.clear();
  browser->refreshing = false;
  browser->refreshRefused = false;
  browser->refreshTo.clear();
  browser->announced.reset();
  remote::DisarmLoadBound(*browser);
  browser->ShowRealm(realm, url, name);
  remote::FireBrowserEvent(dom::DISPID_NAVIGATECOMPLETE2, *browser, url);
}

void TTab::OnDomContentLoaded(const Event& event) {
  if (TBrowser* browser = FindFrame(event.params.value("context", std::string())))
    remote::ArmLoadBound(*browser);
}

void TTab::OnLoad(const Event& event) {
  TBrowser* browser = FindFrame(event.params.value("context", std::string()));
  if (!browser) return;
  ComPtr<TBrowser> keep(browser);
  remote::DisarmLoadBound(*browser);
  // A document's load waits for its frames' navigations. A frame still
  // waiting for its first page, with no request of its own, is one Firefox
  // refused silently (a frame that nests its own page): it is done.
  for (remote::TFrame* frame : browser->ChildFrames())
    if (frame->navigating && !frame->CurrentDocument() && frame->heldRequest.empty() &&
        !frame->announced)
      frame->navigating = false;
  remote::Complete(*browser);
  if (std::exchange(browser->refreshRefused, false)) {
    auto refused = com::ToWide(std::exchange(browser->refreshTo, std::string()));
    remote::FireNavigateError(*browser, refused, dom::kNavigationRefused,
                              remote::FileRefusal(refused));
    if (browser->Detached()) return;
  }
  // A navigation that showed no new page (a download, an empty answer).
  if (browser->completed && browser->heldRequest.empty() && !browser->announced)
    browser->navigating = false;
}

void TTab::OnNavigationEnded(const Event& event) {
  TBrowser* browser = FindFrame(event.params.value("context", std::string()));
  if (!browser) return;
  ComPtr<TBrowser> keep(browser);
  // A navigation of ours, or one whose request went, that failed without a
  // word from the network (a file that is not there): the sinks hear why.
  bool failed = event.method == "browsingContext.navigationFailed" &&
                (browser->announced || !browser->heldRequest.empty()) &&
                browser->loadError.empty();
  browser->heldRequest.clear();
  browser->announced.reset();
  if (failed) {
    auto url = com::ToWide(event.params.value("url", std::string()));
    browser->loadError = u"cannot load " + url;
    remote::FireNavigateError(*browser, url, dom::kNavigationFailed,
                              "cannot load " + com::ToUtf8(url));
  }
  if (browser->completed || !browser->CurrentDocument()) browser->navigating = false;
}

void TTab::OnPopup(const Event& event) {
  auto url = com::ToWide(event.params.value("url", std::string()));
  if (remote::RefusesFile(*top_, top_.get(), url)) return;
  remote::FireNewWindow(*top_, url, std::nullopt, u"", [this] { return host_.OpenWindow(); });
}

}  // namespace pelmora::firefox
