#include "engines/firefox/Tab.h"

#include <algorithm>

#include "engines/firefox/BrowserHost.h"
#include "engines/firefox/Sandbox.h"
#include "engines/remote/AsciiText.h"
#include "engines/remote/Navigation.h"
#include "engines/remote/PageEvents.h"
#include "engines/remote/PageScript.h"
#include "platform/com/WideText.h"
#include "platform/dom/DomError.h"

namespace pelmora::firefox {

namespace {

// The context an event is about.
std::string ContextOf(const std::string& method, const Json& params) {
  if (method == "script.message" || method == "log.entryAdded")
    return params.value("source", Json::object()).value("context", std::string());
  auto context = params.find("context");
  return context != params.end() && context->is_string() ? context->get<std::string>() : "";
}

// How Firefox's console tells of a document a page may not load.
constexpr std::string_view kRefusal = "Security Error: Content at ";
constexpr std::string_view kRefusedLink = " may not load or link to ";

// How our sandbox reports the body of a form being submitted.
constexpr std::string_view kFormData = R"({"type":"formdata")";
// How it reports a refresh the document asks for, and a link the browser
// refused to follow.
constexpr std::string_view kRefresh = R"({"type":"refresh")";
constexpr std::string_view kRefused = R"({"type":"refused")";

// How many addresses of forms sent to other windows wait for their window.
constexpr std::size_t kFormWindowsKept = 8;

// An address without its query and fragment: a form's GET replaces the
// query of its action.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// Whether a console entry is Firefox's own: a page's console calls come as
// "console" entries, and its uncaught errors with the stack that threw them.
bool BrowserOwnEntry(const Json& params) {
  if (params.value("type", std::string()) != "javascript") return false;
  auto stack = params.find("stackTrace");
  if (stack == params.end() || !stack->is_object()) return true;
  auto frames = stack->find("callFrames");
  return frames == stack->end() || !frames->is_array() || frames->empty();
}

bool IsNavigationRequest(const Json& params) {
  auto navigation = params.find("navigation");
  return navigation != params.end() && navigation->is_string();
}

}  // namespace

TTab::TTab(TFirefoxHost& host)
    : host_(host), queue_(host.Loop(), [this](const Event& event) { Handle(event); }) {}

TTab::~TTab() { Close(); }

void TTab::Start() {
  std::weak_ptr<TTab> weak = weak_from_this();
  subscription_ = host_.Connection().Subscribe({}, [weak](const std::string& method,
                                                          const Json& params) {
    if (auto tab = weak.lock()) tab->Hear(method, params);
  });
  // Firefox may refuse a new tab once while it discards another one (a
  // window a page opened, closed at once): the tab is asked for again.
  std::string context;
  for (int attempt = 0;; ++attempt) {
    try {
      context = Call("browsingContext.create", {{"type", "tab"}})["context"];
      break;
    } catch (const TProtocolError& error) {
      if (attempt > 0 || error.Name() != "no such frame") throw;
    }
  }
  {
    std::lock_guard lock(owned_);
    contexts_.insert(context);
  }
  top_ = com::MakeObject<TBrowser>(this, nullptr, context);
  frames_[context] = top_;
  channel_ = "pelmora-" + context;
  preloadScript_ = Call("script.addPreloadScript",
                        {{"functionDeclaration", PreloadFunction()},
                         {"arguments", Json::array({Json{
                                           {"type", "channel"},
                                           {"value", {{"channel", channel_}, {"ownership", "none"}}}}})},
                         {"sandbox", remote::kWorldName},
                         {"contexts", Json::array({context})}})
                       .value("script", std::string());
  intercept_ = Call("network.addIntercept",
                    {{"phases", Json::array({"beforeRequestSent"})},
                     {"contexts", Json::array({context})}})
                   .value("intercept", std::string());
}

void TTab::Close() {
  if (closed_) return;
  if (top_) top_->FlushWrites();
  closed_ = true;
  queue_.Stop();
  auto& connection = host_.Connection();
  if (subscription_) connection.Unsubscribe(*subscription_);
  subscription_.reset();
  if (top_ && !connection.Closed()) {
    auto ignore = [](const Json&, std::exception_ptr) {};
    if (!preloadScript_.empty())
      connection.CallAsync("script.removePreloadScript", {{"script", preloadScript_}}, {}, ignore);
    if (!intercept_.empty())
      connection.CallAsync("network.removeIntercept", {{"intercept", intercept_}}, {}, ignore);
    try {
      connection.Call("browsingContext.close", {{"context", top_->Context()}});
    } catch (const std::exception&) {
      // Gone already.
    }
  }
  if (top_) top_->Detach();
  frames_.clear();
}

Json TTab::Call(const std::string& method, const Json& params) {
  try {
    return host_.Connection().Call(method, params);
  } catch (const TConnectionClosed& error) {
    dom::ThrowDomError(dom::kElementGone, std::string("Firefox is gone: ") + error.what());
  } catch (const TCallTimeout& error) {
    dom::ThrowDomError(com::E_FAIL, error.what());
  }
}

void TTab::Post(const std::string& method, const Json& params) {
  host_.Connection().CallAsync(method, params, {}, [](const Json&, std::exception_ptr) {});
}

bool TTab::Owns(const std::string& context) const {
  std::lock_guard lock(owned_);
  return contexts_.contains(context);
}

void TTab::Hear(const std::string& method, const Json& params) {
  if (method == "browsingContext.contextCreated") {
    auto parent = params.value("parent", Json());
    std::lock_guard lock(owned_);
    std::string context = params.value("context", std::string());
    if (parent.is_string()) {
      if (!contexts_.contains(parent.get<std::string>())) return;
      contexts_.insert(context);
    } else {
      // A window one of our pages opened: NewWindow2 decides where it
      // loads, so Firefox's own goes as soon as its address is known.
      auto opener = params.value("originalOpener", Json());
      if (opener.is_string() && contexts_.contains(opener.get<std::string>()))
        popups_.insert(context);
      else if (!opener.is_string() && !formWindows_.empty())
        orphans_.insert(context);
      return;
    }
  } else if (method == "script.realmDestroyed") {
    std::lock_guard lock(owned_);
    if (realms_.erase(params.value("realm", std::string())) == 0) return;
    queue_.Push(Event{{}, method, params});
    return;
  }
  std::string context = ContextOf(method, params);
  if (method == "browsingContext.navigationStarted" || method == "network.beforeRequestSent") {
    std::string url = method == "network.beforeRequestSent"
                          ? params["request"].value("url", std::string())
                          : params.value("url", std::string());
    if (ClaimsWindow(context, url)) {
      queue_.Push(Event{{}, "popup", {{"url", url}}});
      host_.Connection().CallAsync("browsingContext.close", {{"context", context}}, {},
                                   [](const Json&, std::exception_ptr) {});
      return;
    }
  }
  if (method == "browsingContext.contextDestroyed") {
    std::lock_guard lock(owned_);
    orphans_.erase(context);
    popups_.erase(context);
    blankWindows_.erase(context);
  } else if (method == "browsingContext.load") {
    // A window a page opened on an empty page (to write into it) keeps no
    // one waiting, though its address may still come.
    std::lock_guard lock(owned_);
    if (popups_.contains(context) || orphans_.contains(context)) blankWindows_.insert(context);
  }
  if (!Owns(context)) return;
  if (method == "script.message" && params.value("channel", std::string()) == channel_)
    ExpectFormWindow(params);
  if (method == "network.beforeRequestSent" && !IsNavigationRequest(params)) {
    // A subresource: it never waits for the window.
    if (params.value("isBlocked", false))
      host_.Connection().CallAsync("network.continueRequest",
                                   {{"request", params["request"]["request"]}}, {},
                                   [](const Json&, std::exception_ptr) {});
    return;
  }
  if ((method == "network.responseCompleted" || method == "network.responseStarted" ||
       method == "network.fetchError") &&
      !IsNavigationRequest(params))
    return;
  if (method == "script.message" && params.value("channel", std::string()) != channel_) return;
  if (method == "log.entryAdded" &&
      (!BrowserOwnEntry(params) || !params.value("text", std::string()).starts_with(kRefusal)))
    return;
  if (method == "script.realmCreated") {
    if (params.value("sandbox", std::string()) != remote::kWorldName) return;
    // Kept so that its end can be told; the document shows itself when its
    // navigation commits.
    std::lock_guard lock(owned_);
    realms_.insert(params.value("realm", std::string()));
    return;
  }
  if (method == "browsingContext.contextDestroyed") {
    std::lock_guard lock(owned_);
    contexts_.erase(context);
  }
  queue_.Push(Event{{}, method, params});
}

void TTab::ExpectFormWindow(const Json& params) {
  std::string payload = params["data"].value("value", std::string());
  if (!payload.starts_with(kFormData)) return;
  Json report = Json::parse(payload, nullptr, false);
  if (!report.is_object()) return;
  std::string target = report.value("target", std::string());
  target.erase(0, target.find_first_not_of(" \t\r\n\f"));
  target.erase(target.find_last_not_of(" \t\r\n\f") + 1);
  auto lower = remote::AsciiLower(com::ToWide(target));
  if (lower.empty() || lower == u"_self" || lower == u"_top" || lower == u"_parent") return;
  std::lock_guard lock(owned_);
  formWindows_.push_back(WithoutQuery(report.value("action", std::string())));
  // A form aimed at a frame's name opens no window: its address is not
  // kept waiting for ever.
  if (formWindows_.size() > kFormWindowsKept) formWindows_.pop_front();
}

bool TTab::ClaimsWindow(const std::string& context, const std::string& url) {
  if (url.empty() || url == "about:blank") return false;
  std::lock_guard lock(owned_);
  blankWindows_.erase(context);
  bool opened = popups_.erase(context) > 0;
  if (!opened && !orphans_.erase(context)) return false;
  // Whichever way the form's window came, it came: the host's own window
  // that loads the form's page is no second one.
  auto found = std::find(formWindows_.begin(), formWindows_.end(), WithoutQuery(url));
  bool expected = found != formWindows_.end();
  if (expected) formWindows_.erase(found);
  return opened || expected;
}

const std::map<std::string, TTab::Handler>& TTab::Handlers() {
  static const std::map<std::string, Handler> handlers{
      {"browsingContext.contextCreated", &TTab::OnContextCreated},
      {"browsingContext.contextDestroyed", &TTab::OnContextDestroyed},
      {"browsingContext.navigationStarted", &TTab::OnNavigationStarted},
      {"browsingContext.domContentLoaded", &TTab::OnDomContentLoaded},
      {"browsingContext.load", &TTab::OnLoad},
      {"browsingContext.navigationFailed", &TTab::OnNavigationEnded},
      {"browsingContext.navigationCommitted", &TTab::OnNavigationCommitted},
      {"log.entryAdded", &TTab::OnLogEntry},
      {"network.beforeRequestSent", &TTab::OnRequest},
      {"network.responseCompleted", &TTab::OnResponse},
      {"network.responseStarted", &TTab::OnResponseStarted},
      {"network.fetchError", &TTab::OnFetchError},
      {"script.realmDestroyed", &TTab::OnRealmDestroyed},
      {"script.message", &TTab::OnMessage},
      {"popup", &TTab::OnPopup},
  };
  return handlers;
}

void TTab::Handle(const Event& event) {
  if (closed_) return;
  auto found = Handlers().find(event.method);
  if (found != Handlers().end()) (this->*found->second)(event);
}

bool TTab::Idle() const {
  if (closed_) return true;
  if (!queue_.Empty() || navigateCalls_ > 0) return false;
  {
    // A window a page opened shows nothing until its address is known.
    std::lock_guard lock(owned_);
    if (popups_.size() + orphans_.size() > blankWindows_.size()) return false;
  }
  auto now = std::chrono::steady_clock::now();
  for (const auto& [id, frame] : frames_)
    if (!frame->Detached() && (frame->navigating || now < frame->releasedUntil)) return false;
  return true;
}

TBrowser* TTab::FindFrame(const std::string& context) const {
  auto found = frames_.find(context);
  return found == frames_.end() || found->second->Detached() ? nullptr : found->second.get();
}

void TTab::OnContextCreated(const Event& event) {
  std::string context = event.params.value("context", std::string());
  TBrowser* parent = FindFrame(event.params.value("parent", std::string()));
  if (!parent || FindFrame(context)) return;
  auto frame = com::MakeObject<TBrowser>(this, parent, context);
  frames_[context] = frame;
  parent->InsertFrame(frame, NextSibling(*parent, context));
}

TBrowser* TTab::NextSibling(TBrowser& parent, const std::string& context) {
  // Firefox may tell of a page's frames out of their order, and its tree
  // and window.frames keep the order told; the frame elements are in the
  // order of the page, each window known by its context.
  Json children;
  try {
    children = Call("script.callFunction",
                    {{"functionDeclaration",
                      "() => Array.from(document.querySelectorAll('iframe,frame'), (f) => f.contentWindow)"},
                     {"awaitPromise", false},
                     {"target", {{"context", parent.Context()}, {"sandbox", remote::kWorldName}}},
                     {"serializationOptions", {{"maxObjectDepth", 1}}},
                     {"resultOwnership", "none"}})["result"]
                   .value("value", Json::array());
  } catch (const std::exception&) {
    return nullptr;  // the parent went: the order no longer matters
  }
  bool after = false;
  for (const auto& child : children) {
    std::string id = child.value("value", Json::object()).value("context", std::string());
    if (id == context) {
      after = true;
    } else if (TBrowser* sibling = after ? FindFrame(id) : nullptr;
               sibling && sibling->Parent() == &parent) {
      return sibling;
    }
  }
  return nullptr;
}

void TTab::OnContextDestroyed(const Event& event) {
  std::string context = event.params.value("context", std::string());
  TBrowser* frame = FindFrame(context);
  if (!frame || frame == top_.get()) return;
  ComPtr<TBrowser> keep(frame);
  if (TBrowser* parent = frame->Parent()) parent->RemoveFrame(frame);
  frame->Detach();
  frames_.erase(context);
}

void TTab::OnRealmDestroyed(const Event& event) {
  std::string realm = event.params.value("realm", std::string());
  for (const auto& [context, frame] : frames_)
    if (TDocument* document = frame->CurrentDocument()) document->WorldDestroyed(realm);
}

void TTab::OnLogEntry(const Event& event) {
  // Firefox refused a page's own attempt to show a file (a frame, a link, a
  // form, a refresh); the log names the document that asked.
  std::string text = event.params.value("text", std::string());
  auto at = text.find(kRefusedLink);
  if (at == std::string::npos) return;
  std::string url = text.substr(at + kRefusedLink.size());
  if (!url.empty() && url.back() == '.') url.pop_back();
  auto wide = com::ToWide(url);
  if (!remote::HasScheme(wide, u"file:")) return;
  TBrowser* browser = FindFrame(ContextOf(event.method, event.params));
  if (!browser) return;
  if (url == browser->refreshTo && !browser->completed) {
    browser->refreshRefused = true;
    return;
  }
  remote::FireNavigateError(*browser, wide, dom::kNavigationRefused, remote::FileRefusal(wide));
}

void TTab::OnMessage(const Event& event) {
  const Json& source = event.params["source"];
  TBrowser* frame = FindFrame(source.value("context", std::string()));
  // A message of a document the frame has left goes nowhere.
  if (!frame || source.value("realm", std::string()) != frame->Realm()) return;
  const Json& data = event.params["data"];
  if (data.value("type", std::string()) != "string") return;
  std::string payload = data.value("value", std::string());
  if (payload.starts_with(kFormData)) {
    Json report = Json::parse(payload, nullptr, false);
    if (!report.is_object() || !report.value("post", false)) return;
    std::string body = report.value("body", std::string());
    frame->submittedBody = std::vector<std::uint8_t>(body.begin(), body.end());
    return;
  }
  if (payload.starts_with(kRefresh) || payload.starts_with(kRefused)) {
    Json report = Json::parse(payload, nullptr, false);
    if (!report.is_object()) return;
    std::string url = report.value("url", std::string());
    if (payload.starts_with(kRefresh))
      frame->refreshTo = url;
    else
      remote::RefusesFile(*frame, frame, com::ToWide(url));
    return;
  }
  remote::DeliverPageEvent(*frame, payload);
}

}  // namespace pelmora::firefox
