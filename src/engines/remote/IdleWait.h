#pragma once
// Waiting on a window's loop until a remote browser's tabs are idle: a page
// may start a navigation (a refresh, a script) right after it loaded, so
// the tabs count as idle only after a short time without anything to do.
#include <chrono>
#include <functional>

#include "platform/win/MessageLoop.h"

namespace pelmora::remote {

// How long a page stays quiet before it counts as idle.
inline constexpr auto kQuietTime = std::chrono::milliseconds(80);
// How long a page whose document was parsed may take to finish loading its
// subresources before it counts as complete all the same: an image or
// script from a host that never answers does not keep it from the user.
inline constexpr auto kLoadBound = std::chrono::seconds(3);

// Runs the loop until `busy` answered false for the quiet time, `gone`
// answered true (the browser went away), or the time is up; answers
// whether it got idle (or gone).
bool RunUntilIdle(win::TMessageLoop& loop, const std::function<bool()>& busy,
                  const std::function<bool()>& gone, std::chrono::milliseconds timeout);

}  // namespace pelmora::remote
