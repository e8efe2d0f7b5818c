/*
 * Sends WM_ACTIVATE to the session's browser window, then tells the agent the browser publishes,
 * if any, whether the GUI is active.
 */
#include "host/WindowActivation.h"

#include "common/AgentProperty.h"
#include "common/PMAgentIntfUnit.h"

namespace pelmora::host {

void ReportActivation(TSessionWindow& window, bool active) {
  auto browser = window.Browser();
  win::SendMessage(static_cast<win::HWND>(browser->HWND()), win::WM_ACTIVATE,
                   active ? win::WA_ACTIVE : win::WA_INACTIVE, 0);
  com::Variant published = browser->GetProperty(AgentPropertyName());
  // Without a non-null object interface in the property there is no agent to tell.
  if (published.type() != com::VarType::Unknown || !published.asUnknown()) return;
  if (auto agent = published.asUnknown().query<IPelmoraAgent>())
    agent->SetGUIActive(com::WordBool::from(active));
}

}  // namespace pelmora::host
