#pragma once
// The browsers nested in a document: its embedded objects (embeddings only)
// that answer the web browser interface, one per frame and inline frame.
#include <vector>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

using com::ComPtr;

// Throws when the document offers no container interface; objects that are
// not browsers are left out.
std::vector<ComPtr<dom::IWebBrowser2>> EmbeddedBrowsers(const ComPtr<com::IUnknown>& document);

}  // namespace pelmora::bho
