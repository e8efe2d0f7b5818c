#pragma once
// Pages (tabs) of a Chromium: open one and attach to it with a flattened
// session, whose id then goes with every call and event of that page.
#include <string>

#include "engines/chromium/DevTools.h"

namespace pelmora::chromium {

struct TAttachedTarget {
  std::string targetId;
  std::string sessionId;
};

// Opens a new page showing `url` and attaches to it.
TAttachedTarget OpenPage(TConnection& connection, const std::string& url = "about:blank");
// Closes the page; nothing happens when it (or the browser) is gone already.
void ClosePage(TConnection& connection, const std::string& targetId);

}  // namespace pelmora::chromium
