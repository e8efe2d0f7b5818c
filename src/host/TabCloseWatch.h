#pragma once
// Tells once that a shown tab was closed: an event of its browser ends it
// (the user closed the tab), or the browser's connection does (the user
// closed the last window).
#include <functional>
#include <string>

#include "engines/remote/Connection.h"

namespace pelmora::host {

// Whether an event of the browser (method, parameters) ends the tab.
using TabEnds = std::function<bool(const std::string& method, const remote::Json& params)>;

// Watches the connection until the answer is called; `closed` runs at most
// once, on the connection's reader thread. The connection must outlive the
// call of the answer.
std::function<void()> WatchTabClosed(remote::TConnection& connection, TabEnds ends,
                                     std::function<void()> closed);

}  // namespace pelmora::host
