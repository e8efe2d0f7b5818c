#pragma once
// What we install in our world of every document (Chromium's isolated
// world, Firefox's sandbox): a registry of node numbers (an element handle
// is a number there), a mutation counter kept by a mutation observer and by
// control-state events, the operations our element handles call, and the
// listeners that report the page events the system listens to through a
// function the engine puts there (Chromium's binding, Firefox's channel).
// The page's own scripts cannot see this world, so they can neither read
// nor forge what it reports.
#include <string_view>

namespace pelmora::remote {

// The name of our world in every frame.
inline constexpr std::string_view kWorldName = "pelmora";
// The function through which the world reports page events (a JSON text).
inline constexpr std::string_view kEventBinding = "__pelmoraEvent";

// The script that sets the world up (idempotent: a second run does nothing).
std::string_view PageScript();
// The function called with one batch of operations:
// [[operation, node number, arguments...], ...] -> [results...], or
// {"error": text, "gone": bool} when an operation failed.
std::string_view RunBatchFunction();

}  // namespace pelmora::remote
