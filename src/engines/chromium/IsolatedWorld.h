#pragma once
// What we install in the isolated world of every document: a registry of
// node numbers (an element handle is a number there), a mutation counter
// kept by a mutation observer and by control-state events, the operations
// our element handles call, and the listeners that report the page events
// the system listens to through a binding. The page's own scripts cannot
// see this world, so they can neither read nor forge what it reports.
#include <string_view>

namespace pelmora::chromium {

// The name of our isolated world in every frame.
inline constexpr std::string_view kWorldName = "pelmora";
// The binding through which the world reports page events.
inline constexpr std::string_view kEventBinding = "__pelmoraEvent";

// The script that sets the world up (idempotent: a second run does nothing).
std::string_view IsolatedWorldScript();
// The function called with one batch of operations:
// [[operation, node number, arguments...], ...] -> [results...], or
// {"error": text, "gone": bool} when an operation failed.
std::string_view RunBatchFunction();

}  // namespace pelmora::chromium
