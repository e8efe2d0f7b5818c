#pragma once
// The store dialog: the user names what is about to be stored in the
// manager (a form card, a recorded navigation or a mail card) and says for
// which profiles it becomes the default. The caller fills it, runs it and
// acts on the answers; the dialog stores nothing itself.
#include <cstdint>
#include <string>

#include "platform/forms/Forms.h"

namespace pelmora {

class TPMStoreDialog : public forms::TForm {
 public:
  // Default modes, in and out.
  enum TDefaultMode : std::int32_t { dmNone = 0, dmActive = 1, dmAll = 2, dmCustom = 3 };

  TPMStoreDialog();

  // For form cards: with the "Fill only empty forms" option. `names` holds
  // the existing entries, one a line, each "flag=name" where a flag of "0"
  // means stored for the active profile only; `profiles` the profile names,
  // one a line. `profile` is the active profile's name on entry, and on exit
  // the chosen profile (mode 3 only; otherwise empty). True when the user
  // pressed OK; on Cancel the other in/out values keep what they held.
  bool ExecuteWithOption(const std::u16string& title, const std::u16string& names,
                         std::int32_t& mode, std::int16_t& fillOnlyEmpty, std::u16string& name,
                         std::u16string& profile, const std::u16string& profiles);
  // For navigations and mail cards: the same without the option.
  bool Execute(const std::u16string& title, const std::u16string& names, std::int32_t& mode,
               std::u16string& name, std::u16string& profile, const std::u16string& profiles);

  forms::TEdit& FormSetNameEdit;
  forms::TPanel& FillOnlyEmptyPanel;
  forms::TCheckBox& FillOnlyEmptyCheckBox;
  forms::TGroupBox& GroupBox1;
  forms::TRadioButton& NoneRadioButton;
  forms::TRadioButton& ActiveRadioButton;
  forms::TRadioButton& AllRadioButton;
  forms::TRadioButton& CustomRadioButton;
  forms::TComboBox& ProfileComboBox;
  forms::TListBox& FormSetListBox;
  forms::TButton& Button1;  // Ok
  forms::TButton& Button2;  // Cancel

 private:
  bool Run(const std::u16string& title, const std::u16string& names, std::int32_t& mode,
           std::int16_t* fillOnlyEmpty, std::u16string& name, std::u16string& profile,
           const std::u16string& profiles);
  void FillNames(const std::u16string& names);
  void FillProfiles(const std::u16string& profiles);
  std::int32_t CheckedMode() const;

  void FormSetListBoxClick(forms::TComponent& Sender);
  void CustomRadioButtonClick(forms::TComponent& Sender);
};

}  // namespace pelmora
