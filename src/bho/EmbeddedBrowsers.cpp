/*
 * Lists the web browsers embedded in a document: it enumerates the document's OLE container and
 * keeps the objects that answer IWebBrowser2.
 */
#include "bho/EmbeddedBrowsers.h"

namespace pelmora::bho {

std::vector<ComPtr<dom::IWebBrowser2>> EmbeddedBrowsers(const ComPtr<com::IUnknown>& document) {
  auto container = document.query<dom::IOleContainer>();
  // It throws rather than answering empty, so callers can tell a missing container from a document
  // without frames.
  if (!container) throw com::OleException("the document embeds no objects", com::E_NOINTERFACE);
  std::vector<ComPtr<dom::IWebBrowser2>> browsers;
  for (const auto& object : container->EnumObjects())
    if (auto browser = object.query<dom::IWebBrowser2>()) browsers.push_back(browser);
  return browsers;
}

}  // namespace pelmora::bho
