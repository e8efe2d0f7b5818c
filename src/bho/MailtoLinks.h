#pragma once
// The page's mailto links: the address a link writes to, and the link of a
// stored mail card's address on the current page.
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

// The text after the first "mailto:" (letter case counts) up to the first
// "?" after it; empty when the link holds no "mailto:".
std::u16string ParseMailto(const std::u16string& href);
// The first link of the browser's page (frames included) whose address is
// "mailto:" followed by the address (letter case counts), or null.
com::ComPtr<dom::IHTMLAnchorElement> FindMailtoLink(const com::ComPtr<dom::IWebBrowser2>& browser,
                                                    const std::u16string& address);

}  // namespace pelmora::bho
