#pragma once
// The options dialog of one browser window: the seven settings bytes as
// check boxes and radio buttons, and whether they become the default.
#include <array>
#include <cstdint>

#include "platform/forms/Forms.h"

namespace pelmora {

// Bytes 0 to 5 are switches (auto fill, auto submit, ask confirmation,
// auto show, auto fill new, auto bind); byte 6 is what happens on submit
// (0 nothing, 1 the store dialog, 2 save automatically).
using TSettingsRecord = std::array<std::uint8_t, 7>;

class TPMSettingsDialog : public forms::TForm {
 public:
  TPMSettingsDialog();

  // Shows the settings modally. OK: the record takes the dialog's state
  // and setAsDefault the "Set as default" box; answers true. Cancel leaves
  // the record alone; setAsDefault is false then.
  bool Execute(TSettingsRecord& settings, bool& setAsDefault);

  forms::TScrollBox& ScrollBox1;
  forms::TLabel& FillingLabel;
  forms::TCheckBox& AutFillCheckBox;
  forms::TCheckBox& AutoSubmitCheckBox;
  forms::TCheckBox& AskConfirmCheckBox;
  forms::TCheckBox& AutoShowCheckBox;
  forms::TCheckBox& AutoFillNewCheckBox;
  forms::TCheckBox& AutoBindCheckBox;
  forms::TLabel& SavingLabel;
  forms::TRadioButton& NoneOnSubmitRadioButton;
  forms::TRadioButton& AutoSaveOnSubmitRadioButton;
  forms::TRadioButton& DialogOnSubmitRadioButton;
  forms::TCheckBox& SetDefaultCheckBox;
  forms::TButton& Button1;
  forms::TButton& Button2;

 private:
  void AutFillCheckBoxClick(forms::TComponent& Sender);
  void AutoSubmitCheckBoxClick(forms::TComponent& Sender);
  void AutoFillNewCheckBoxClick(forms::TComponent& Sender);
  // The six switches in byte order.
  std::array<forms::TCheckBox*, 6> Switches();
};

}  // namespace pelmora
