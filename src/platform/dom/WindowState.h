#pragma once
// The browser event that tells a tab's sinks that its browser window shows
// or hides it: WindowStateChanged(flags, valid flags), USERVISIBLE set
// while the tab is the one in front.
#include <cstdint>

#include "platform/com/Dispatch.h"

namespace pelmora::dom {

inline constexpr com::DISPID DISPID_WINDOWSTATECHANGED = 283;
inline constexpr std::int32_t OLECMDIDF_WINDOWSTATE_USERVISIBLE = 0x1;
inline constexpr std::int32_t OLECMDIDF_WINDOWSTATE_ENABLED = 0x2;

}  // namespace pelmora::dom
