#pragma once
// The name of the browser property under which a window's helper publishes
// its agent: the agent interface's IID as braced, upper-case text.
#include <string>

#include "common/PMAgentIntfUnit.h"
#include "platform/com/WideText.h"

namespace pelmora {

inline std::u16string AgentPropertyName() { return com::ToWide(IID_IPelmoraAgent.toString()); }

}  // namespace pelmora
