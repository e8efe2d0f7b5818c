#pragma once
// The outgoing event interfaces of browsers, documents, windows and elements.
// A listener finds the connection point of the interface on the source
// (IConnectionPointContainer) and advises an IDispatch sink; each event is one
// Invoke with the member number below. Events are raised on the thread of the
// browser's window, the only thread that touches that window's objects.
//
// Element and document events carry no arguments: the sink reads the event
// from the document's window (IHTMLWindow2::Event). A sink that answers a
// WordBool false to onclick or onsubmit cancels the default action.
//
// Browser events (DWebBrowserEvents2), arguments in call order:
//   BeforeNavigate2   browser, URL, flags, target frame name, post data
//                     (byte array, Empty for none), headers, cancel (by
//                     reference: set true to stop the navigation)
//   NavigateComplete2 browser, URL
//   DocumentComplete  browser, URL
//   DownloadComplete  (none)
//   NewWindow2        browser (by reference: a sink may put an IWebBrowser2
//                     there to receive the navigation), cancel (by
//                     reference), URL
//   NavigateError     browser, URL, target frame name, status code (the
//                     server's HTTP status when it answered with an error,
//                     else kNavigationFailed, or kNavigationRefused for an
//                     address the page may not go to), reason (one line)
// For one navigation of a top-level page with frames the order is fixed:
// BeforeNavigate2 → NavigateComplete2 (top, then each frame in document
// order, depth first) → DocumentComplete (frames, innermost first, then the
// top) → the top window's onload → DownloadComplete.
// A page that cannot be had raises NavigateError after its BeforeNavigate2
// and is then shown empty. A zero-delay META refresh that fails, and a
// navigation the page may not make (a page from the web going to a file: in
// a frame, a link, a form or a refresh), raise only NavigateError: the page
// that asked stays.
#include <cstdint>

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"

namespace pelmora::dom {

using com::DISPID;

inline constexpr com::IID DIID_DWebBrowserEvents2 =
    com::Guid::literal("{0CC9D67E-6EE4-43DD-9EB7-D9B97DB19669}");
inline constexpr com::IID DIID_HTMLDocumentEvents =
    com::Guid::literal("{75DCDDB4-F976-4735-A4E1-2BEB2AE9E424}");
inline constexpr com::IID DIID_HTMLWindowEvents =
    com::Guid::literal("{490A954D-CB3F-4021-A43B-3466182712EE}");
// Every element answers this one; the typed ones below only their tags.
inline constexpr com::IID DIID_HTMLElementEvents =
    com::Guid::literal("{F5CE32EE-EADA-46E8-90A4-3BA73FD2E2B8}");
inline constexpr com::IID DIID_HTMLFormElementEvents =
    com::Guid::literal("{335213CC-FC80-46CA-B9DE-293BC3AFF9DD}");
// INPUT elements (every type).
inline constexpr com::IID DIID_HTMLInputTextElementEvents =
    com::Guid::literal("{D75E86A1-082D-40EE-983C-1F1DC112185E}");
inline constexpr com::IID DIID_HTMLSelectElementEvents =
    com::Guid::literal("{B5790425-D6AC-4C4A-96B0-404695BC3C97}");
// TEXTAREA elements.
inline constexpr com::IID DIID_HTMLTextContainerEvents =
    com::Guid::literal("{84D31FB6-C2CC-4CBC-A318-5549DDED7152}");

// Page events; one number per event whatever interface raises it.
inline constexpr DISPID DISPID_ONCLICK = -600;
inline constexpr DISPID DISPID_ONMOUSEDOWN = -605;
inline constexpr DISPID DISPID_ONMOUSEUP = -607;
inline constexpr DISPID DISPID_ONCHANGE = 1001;
inline constexpr DISPID DISPID_ONLOAD = 1003;
inline constexpr DISPID DISPID_ONSUBMIT = 1007;
inline constexpr DISPID DISPID_ONRESET = 1015;
inline constexpr DISPID DISPID_ONPROPERTYCHANGE = 1021;
inline constexpr DISPID DISPID_ONFOCUS = 1022;
inline constexpr DISPID DISPID_ONBLUR = 1023;

// Browser events.
inline constexpr DISPID DISPID_DOWNLOADCOMPLETE = 104;
inline constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
inline constexpr DISPID DISPID_NEWWINDOW2 = 251;
inline constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
inline constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;
inline constexpr DISPID DISPID_NAVIGATEERROR = 271;

// Status codes of NavigateError besides HTTP statuses.
inline constexpr std::int32_t kNavigationFailed = -1;
inline constexpr std::int32_t kNavigationRefused = -2;

}  // namespace pelmora::dom
