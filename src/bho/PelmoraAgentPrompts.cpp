// The agent's modal prompts: the password that unlocks the manager's data,
// and the options dialog whose settings may become the manager's default.
#include "bho/PelmoraAgent.h"
#include "common/AgentSiteCodes.h"
#include "common/ErrorReport.h"
#include "dialogs/EnterPaswordUnit.h"
#include "dialogs/PMSettingsDlgUnit.h"

namespace pelmora {

bool TPelmoraAgent::PromptLogin() {
  if (!GetServer()) return false;
  forms::TSecretText password;
  try {
    TEnterPasswordForm form;
    form.SetOwnerWindow(ownerWindow_);
    form.PasswordEdit.SetText({});
    if (form.ShowModal() != forms::mrOk) return false;
    password = form.TakePassword();
  } catch (const std::exception&) {
    return false;  // no prompt could be shown
  }
  if (password.Empty()) return false;
  std::u16string sent(password.View());
  bool accepted = CallServer([&](IPlmServer& server) { server.Login(sent); });
  forms::WipeText(sent);
  return accepted;
}

std::int32_t TPelmoraAgent::ShowSettings() {
  Guarded(site::kAgentShowSettings, [&] {
    bool setAsDefault = false;
    bool accepted = false;
    {
      TPMSettingsDialog dialog;
      dialog.SetOwnerWindow(ownerWindow_);
      accepted = dialog.Execute(settings_, setAsDefault);
    }
    if (!accepted || !setAsDefault) return;
    // Attaching loads the manager's settings; the user's choice must win.
    TAgentSettings chosen = settings_;
    EnsureConnected();
    settings_ = chosen;
    std::int32_t packed = PackSettings(settings_);
    CallServer([packed](IPlmServer& server) { server.SetDefaultSettings(packed); });
  });
  return 0;
}

}  // namespace pelmora
