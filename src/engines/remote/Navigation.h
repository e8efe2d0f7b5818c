#pragma once
// The navigation events of a tab of a remote-controlled browser, raised
// through its top-level browser in the engines' fixed order, and the rules
// every engine keeps: where a link's target goes, which addresses a window
// loads, and that a page from the web never shows a file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/remote/Frame.h"

namespace pelmora::remote {

// Opens a window of the host for a page (after NewWindow2 let it).
using WindowOpener = std::function<ComPtr<dom::IWebBrowser2>()>;

// The frame a target names, seen from `from` ("", "_self", "_top",
// "_parent", a frame's name); null for a new window ("_blank", no such
// frame).
TFrame* TargetOf(TFrame& from, const std::u16string& target);
// Addresses a browser window shows; others (mailto:) belong to other programs.
bool Loadable(const std::u16string& url);

// BeforeNavigate2; answers whether the navigation goes on (no sink
// cancelled it and the frame is still there).
bool FireBeforeNavigate(TFrame& browser, const std::u16string& url, std::int32_t flags,
                        const PostBody& body, const std::u16string& headers);
// NewWindow2 on the tab; unless a sink cancels it, the page loads in the
// window a sink gave or a new one of the host.
void FireNewWindow(TFrame& opener, const std::u16string& url, const PostBody& body,
                   const std::u16string& headers, const WindowOpener& openWindow);
// NavigateComplete2 and DocumentComplete: (browser, URL).
void FireBrowserEvent(com::DISPID id, TFrame& browser, const std::u16string& url);
void FireNavigateError(TFrame& browser, const std::u16string& url, std::int32_t status,
                       const std::string& reason);
// Whether `browser` may not show a file that a page (`asking`) asks for;
// NavigateError tells the sinks when it may not.
bool RefusesFile(TFrame& browser, TFrame* asking, const std::u16string& url);
// The reason a refused file is given.
std::string FileRefusal(const std::u16string& url);
// DocumentComplete of the frame's finished subframes (innermost first) and
// of the frame, its window's load and, for the frame whose navigation it
// was, DownloadComplete.
void Complete(TFrame& browser);
// The frame's document was parsed: it completes at its load, or when
// kLoadBound has passed, whichever comes first.
void ArmLoadBound(TFrame& browser);
// The frame left its document, or the document completed.
void DisarmLoadBound(TFrame& browser);

// "Name: value" lines (Navigate's headers) as (name, value) pairs.
std::vector<std::pair<std::string, std::string>> HeaderLines(const std::u16string& headers);

// Our Navigate of `browser`: the address made absolute, a new window for
// "_blank" (NewWindow2), the file rule, BeforeNavigate2. Answers the frame
// that is to load the address (marked navigating, the navigation announced
// with its body and headers) and the address; nothing when nothing loads.
struct TNavigation {
  TFrame* destination;
  std::u16string address;
};
std::optional<TNavigation> StartNavigation(TFrame& browser, const std::u16string& url,
                                           std::int32_t flags, const std::u16string& target,
                                           PostBody body, const std::u16string& headers,
                                           const WindowOpener& openWindow);

}  // namespace pelmora::remote
