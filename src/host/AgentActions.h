#pragma once
// The toolbar's actions for the console's `action NAME`: each caption with
// the operation of the window's agent it runs. The agent is the one the
// window's helper published on its browser. An action is enabled only while
// the agent is connected to a manager.
#include <string>
#include <vector>

#include "platform/dom/Browser.h"

namespace pelmora::host {

// The captions, in toolbar order.
std::vector<std::string> ActionCaptions();
// Runs the action of that caption (compared ignoring case) on the window's
// agent. Throws CommandError for an unknown caption, a window without an
// agent or a disabled action.
void RunAgentAction(const com::ComPtr<dom::IWebBrowser2>& browser, const std::string& caption);

}  // namespace pelmora::host
