/*
 * Raises the WebBrowser navigation events for the frames of a remote-controlled tab and decides
 * where each navigation goes. StartNavigation resolves the address and the target. It then either
 * raises NewWindow2, or applies the file rule and BeforeNavigate2 to the destination frame and
 * marks that frame navigating. Complete later raises DocumentComplete, the window's load and
 * DownloadComplete; ArmLoadBound's timer calls Complete when a document's load never comes. Every
 * event goes through the top frame's sinks, and the frame flags navigating, completed,
 * navigationRoot and loadBound are shared by these functions.
 */
#include "engines/remote/Navigation.h"

#include <utility>

#include "engines/remote/AsciiText.h"
#include "engines/remote/IdleWait.h"
#include "platform/com/WideText.h"
#include "platform/dom/Events.h"
#include "platform/win/UrlCombine.h"

namespace pelmora::remote {

namespace {

// Strips space, tab, CR, LF and form feed from both ends, so " _top\n" gives "_top"; text that is
// all blanks gives an empty string.
std::u16string Trimmed(const std::u16string& text) {
  auto first = text.find_first_not_of(u" \t\r\n\f");
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t\r\n\f") - first + 1);
}

// An absent body gives an empty Variant.
Variant PostVariant(const PostBody& body) {
  return body ? Variant(com::ByteArray{0, *body}) : Variant();
}

// Depth-first: a frame's descendants are searched before its next sibling, and names compare
// exactly as written.
TFrame* FindByName(TFrame& from, const std::u16string& name) {
  for (TFrame* frame : from.ChildFrames()) {
    if (frame->FrameName() == name) return frame;
    if (TFrame* inner = FindByName(*frame, name)) return inner;
  }
  return nullptr;
}

// True when the frame or any of its ancestors shows an http: or https: address; a null frame gives
// false.
bool InWebPage(TFrame* browser) {
  for (; browser; browser = browser->ParentFrame()) {
    auto url = browser->LocationURL();
    if (HasScheme(url, u"http:") || HasScheme(url, u"https:")) return true;
  }
  return false;
}

Variant BrowserArgument(TFrame& browser) {
  return Variant(ComPtr<com::IUnknown>(static_cast<dom::IWebBrowser2*>(&browser)));
}

}  // namespace

TFrame* TargetOf(TFrame& from, const std::u16string& target) {
  auto name = Trimmed(target);
  auto lower = AsciiLower(name);
  // Keywords compare without regard to ASCII case, but a frame's name keeps its case after
  // trimming.
  if (name.empty() || lower == u"_self") return &from;
  if (lower == u"_top") return from.TopFrame();
  // A top-level frame has no parent, so "_parent" falls back to the frame itself.
  if (lower == u"_parent") return from.ParentFrame() ? from.ParentFrame() : &from;
  if (lower == u"_blank") return nullptr;
  // An unknown name is searched across the whole tab; when no frame has it, null means a new
  // window.
  return FindByName(*from.TopFrame(), name);
}

bool Loadable(const std::u16string& url) {
  for (auto scheme : {u"http:", u"https:", u"file:", u"about:", u"data:"})
    if (HasScheme(url, scheme)) return true;
  return false;
}

bool FireBeforeNavigate(TFrame& browser, const std::u16string& url, std::int32_t flags,
                        const PostBody& body, const std::u16string& headers) {
  ComPtr<TFrame> keep(&browser);
  std::vector<Variant> args{BrowserArgument(browser),
                            Variant(url),
                            Variant(flags),
                            Variant(browser.FrameName()),
                            PostVariant(body),
                            Variant(headers),
                            Variant(false)};
  browser.TopFrame()->Events().Fire(dom::DISPID_BEFORENAVIGATE2, args);
  // args[6] is the Cancel slot the sinks may set; a sink that detached the frame ends the
  // navigation as well.
  return !args[6].asBool() && !browser.Detached();
}

void FireNewWindow(TFrame& opener, const std::u16string& url, const PostBody& body,
                   const std::u16string& headers, const WindowOpener& openWindow) {
  // A sink may put a browser to load into in slot 0, or cancel through slot 1.
  std::vector<Variant> args{Variant(), Variant(false), Variant(url)};
  opener.TopFrame()->Events().Fire(dom::DISPID_NEWWINDOW2, args);
  if (args[1].asBool()) return;
  ComPtr<dom::IWebBrowser2> window;
  if (args[0].type() == com::VarType::Unknown)
    window = args[0].asUnknown().query<dom::IWebBrowser2>();
  if (!window) window = openWindow();
  window->Navigate(url, Variant(), Variant(), PostVariant(body), Variant(headers));
}

void FireBrowserEvent(com::DISPID id, TFrame& browser, const std::u16string& url) {
  std::vector<Variant> args{BrowserArgument(browser), Variant(url)};
  browser.TopFrame()->Events().Fire(id, args);
}

void FireNavigateError(TFrame& browser, const std::u16string& url, std::int32_t status,
                       const std::string& reason) {
  ComPtr<TFrame> keep(&browser);
  std::vector<Variant> args{BrowserArgument(browser), Variant(url), Variant(browser.FrameName()),
                            Variant(status), Variant(com::ToWide(reason))};
  browser.TopFrame()->Events().Fire(dom::DISPID_NAVIGATEERROR, args);
}

std::string FileRefusal(const std::u16string& url) {
  return "cannot load " + com::ToUtf8(url) + ": a page from the web may not show files";
}

bool RefusesFile(TFrame& browser, TFrame* asking, const std::u16string& url) {
  // Only a file: address asked for by a frame in, or under, a web page is refused; a null asker
  // never is.
  if (!HasScheme(url, u"file:") || !InWebPage(asking)) return false;
  FireNavigateError(browser, url, dom::kNavigationRefused, FileRefusal(url));
  return true;
}

void Complete(TFrame& browser) {
  ComPtr<TDocument> document(browser.CurrentDocument());
  // A frame that is already completed returns at once, which also stops re-entry from the events
  // fired below.
  if (!document || browser.completed) return;
  for (TFrame* frame : browser.ChildFrames())
    if (frame->CurrentDocument() && !frame->completed) Complete(*frame);
  // A child's sinks may have detached this frame or replaced its document; the old document then
  // never completes.
  if (browser.Detached() || document.get() != browser.CurrentDocument()) return;
  // Marked before any event fires, so sinks that call back in find the frame done.
  browser.completed = true;
  browser.navigating = false;
  DisarmLoadBound(browser);
  document->SetReadyState(u"complete");
  ComPtr<TFrame> keep(&browser);
  FireBrowserEvent(dom::DISPID_DOCUMENTCOMPLETE, browser, browser.LocationURL());
  if (!document->Closed()) document->WindowObject().FireLoad();
  // DownloadComplete is raised once, only for the frame that a navigation marked as its root.
  if (browser.navigationRoot && !browser.Detached()) {
    browser.navigationRoot = false;
    browser.TopFrame()->Events().Fire(dom::DISPID_DOWNLOADCOMPLETE);
  }
}

namespace {

// How often the bound waits again for subframes still on their way (a
// loaded machine may start a frame's page late).
constexpr int kFrameRounds = 3;

// A subframe counts at any depth while it is navigating and not completed.
bool SubframeLoading(TFrame& browser) {
  for (TFrame* frame : browser.ChildFrames())
    if ((frame->navigating && !frame->completed) || SubframeLoading(*frame)) return true;
  return false;
}

void ArmLoadBound(TFrame& browser, int round) {
  // Only one timer per frame: arming again replaces the old one.
  DisarmLoadBound(browser);
  ComPtr<TDocument> document(browser.CurrentDocument());
  if (!document || browser.completed) return;
  browser.loadBound = browser.Loop().SetTimer(
      std::chrono::duration_cast<std::chrono::milliseconds>(kLoadBound),
      [frame = ComPtr<TFrame>(&browser), document, round] {
        if (frame->Detached() || frame->CurrentDocument() != document.get()) return;
        // The timer has fired, so its id is cleared and the DisarmLoadBound call below kills
        // nothing.
        frame->loadBound = 0;
        // Rounds 0 to 2 may wait again while subframes load; round 3 completes regardless, so
        // completion comes at most four kLoadBound periods after arming.
        if (round < kFrameRounds && SubframeLoading(*frame)) return ArmLoadBound(*frame, round + 1);
        Complete(*frame);
      });
}

}  // namespace

void ArmLoadBound(TFrame& browser) { ArmLoadBound(browser, 0); }

void DisarmLoadBound(TFrame& browser) {
  if (browser.loadBound) browser.Loop().KillTimer(std::exchange(browser.loadBound, 0));
}

// Example: "Referer: a\r\nbad\r\n:x\r\nX-A:  b" gives (Referer, a) and (X-A, b). A line with no
// colon, or one that starts with a colon, is skipped, and only the value's leading spaces are
// removed.
std::vector<std::pair<std::string, std::string>> HeaderLines(const std::u16string& headers) {
  std::vector<std::pair<std::string, std::string>> lines;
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
    lines.emplace_back(line.substr(0, colon), value);
  }
  return lines;
}

std::optional<TNavigation> StartNavigation(TFrame& browser, const std::u16string& url,
                                           std::int32_t flags, const std::u16string& target,
                                           PostBody body, const std::u16string& headers,
                                           const WindowOpener& openWindow) {
  auto base = browser.LocationURL();
  // A frame with no address yet resolves against about:blank; if combining fails, the trimmed URL
  // is used as it stands.
  auto absolute = win::CombineUrl(base.empty() ? u"about:blank" : base, url);
  std::u16string address = absolute ? *absolute : Trimmed(url);
  // javascript: addresses raise no event and load nothing.
  if (HasScheme(address, u"javascript:")) return std::nullopt;
  TFrame* destination = (flags & dom::navOpenInNewWindow) ? nullptr : TargetOf(browser, target);
  if (!destination) {
    FireNewWindow(browser, address, body, headers, openWindow);
    return std::nullopt;
  }
  // The destination's parent is the asker, so a top-level destination is never refused a file.
  if (RefusesFile(*destination, destination->ParentFrame(), address)) return std::nullopt;
  if (!FireBeforeNavigate(*destination, address, flags, body, headers)) return std::nullopt;
  // BeforeNavigate2 comes first, so sinks still hear of an address like mailto: that nothing here
  // loads.
  if (!Loadable(address)) return std::nullopt;
  destination->announced = TFrame::Announced{address, std::move(body), headers};
  destination->navigating = true;
  destination->navigationRoot = true;
  destination->loadError.clear();
  destination->refreshing = false;
  return TNavigation{destination, address};
}

}  // namespace pelmora::remote
