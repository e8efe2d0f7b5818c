/*
 * Runs the modal dialog that names a form card before it is stored and chooses whom it becomes the
 * default for. Both Execute variants go through Run. Run fills the name edit, the list of existing
 * names and the profile combo, checks the default-mode radio given by mode and shows the form. On
 * OK it writes back the name, the mode, the fill-only-empty flag when one was passed, and the
 * chosen profile in custom mode. Clicking an existing name copies it into the edit and checks all
 * profiles or the active profile, according to the row's data.
 */
#include "dialogs/StoreDialogUnit.h"

#include "common/StreamPrimitives.h"
#include "dialogs/DialogText.h"

namespace pelmora {

using namespace forms;

namespace {

// Row data of FormSetListBox: the entry is stored for all profiles.
constexpr std::intptr_t kForAllProfiles = 1;

}  // namespace

TPMStoreDialog::TPMStoreDialog()
    : TForm("PMStoreDialog"),
      FormSetNameEdit(Add<TEdit>("FormSetNameEdit")),
      FillOnlyEmptyPanel(Add<TPanel>("FillOnlyEmptyPanel")),
      FillOnlyEmptyCheckBox(FillOnlyEmptyPanel.Add<TCheckBox>("FillOnlyEmptyCheckBox")),
      GroupBox1(Add<TGroupBox>("GroupBox1")),
      NoneRadioButton(GroupBox1.Add<TRadioButton>("NoneRadioButton")),
      ActiveRadioButton(GroupBox1.Add<TRadioButton>("ActiveRadioButton")),
      AllRadioButton(GroupBox1.Add<TRadioButton>("AllRadioButton")),
      CustomRadioButton(GroupBox1.Add<TRadioButton>("CustomRadioButton")),
      ProfileComboBox(GroupBox1.Add<TComboBox>("ProfileComboBox")),
      FormSetListBox(Add<TListBox>("FormSetListBox")),
      Button1(Add<TButton>("Button1")),
      Button2(Add<TButton>("Button2")) {
  SetCaption(u"Store dialog");
  SetBorderIcons(biSystemMenu);
  SetPosition(TPosition::poScreenCenter);
  SetBounds({0, 0, 253, 302});
  SetMinSize(230, 225);

  constexpr TAnchors kAcross = akLeft | akTop | akRight;
  FormSetNameEdit.SetBounds({8, 8, 229, 21});
  FormSetNameEdit.SetAnchors(kAcross);
  FillOnlyEmptyPanel.SetBounds({0, 33, 245, 22});
  FillOnlyEmptyPanel.SetAnchors(kAcross);
  FillOnlyEmptyPanel.SetBevelOuter(TBevel::bvNone);
  FillOnlyEmptyCheckBox.SetCaption(u"Fill only empty forms");
  FillOnlyEmptyCheckBox.SetBounds({8, 2, 229, 17});
  FillOnlyEmptyCheckBox.SetChecked(true);

  GroupBox1.SetCaption(u" Set as default to ");
  GroupBox1.SetBounds({8, 57, 229, 85});
  GroupBox1.SetAnchors(kAcross);
  NoneRadioButton.SetCaption(u"none");
  NoneRadioButton.SetBounds({8, 16, 100, 17});
  NoneRadioButton.SetChecked(true);
  ActiveRadioButton.SetCaption(u"active profile");
  ActiveRadioButton.SetBounds({8, 34, 213, 17});
  AllRadioButton.SetCaption(u"all profiles");
  AllRadioButton.SetBounds({112, 16, 109, 17});
  CustomRadioButton.SetBounds({8, 57, 17, 17});
  ProfileComboBox.SetBounds({28, 55, 193, 21});
  ProfileComboBox.SetAnchors(kAcross);
  ProfileComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  // The combo is disabled until the custom radio is checked, and CustomRadioButtonClick keeps the
  // two in step.
  ProfileComboBox.SetEnabled(false);
  // All four radios share one handler, because checking any of them can uncheck the custom radio.
  for (TRadioButton* radio :
       {&NoneRadioButton, &ActiveRadioButton, &AllRadioButton, &CustomRadioButton})
    radio->OnClick = [this](TComponent& Sender) { CustomRadioButtonClick(Sender); };

  FormSetListBox.SetBounds({8, 146, 229, 85});
  FormSetListBox.SetAnchors(akLeft | akTop | akRight | akBottom);
  FormSetListBox.OnClick = [this](TComponent& Sender) { FormSetListBoxClick(Sender); };

  Button1.SetCaption(u"Ok");
  Button1.SetBounds({80, 239, 75, 25});
  Button1.SetAnchors(akRight | akBottom);
  Button1.SetDefault(true);
  Button1.SetModalResult(mrOk);
  Button2.SetCaption(u"Cancel");
  Button2.SetBounds({162, 239, 75, 25});
  Button2.SetAnchors(akRight | akBottom);
  Button2.SetCancel(true);
  Button2.SetModalResult(mrCancel);
  SetActiveControl(&FormSetNameEdit);
}

bool TPMStoreDialog::ExecuteWithOption(const std::u16string& title, const std::u16string& names,
                                       std::int32_t& mode, std::int16_t& fillOnlyEmpty,
                                       std::u16string& name, std::u16string& profile,
                                       const std::u16string& profiles) {
  // Passing the flag's address makes the fill-only-empty option visible and lets OK write it back.
  return Run(title, names, mode, &fillOnlyEmpty, name, profile, profiles);
}

bool TPMStoreDialog::Execute(const std::u16string& title, const std::u16string& names,
                             std::int32_t& mode, std::u16string& name, std::u16string& profile,
                             const std::u16string& profiles) {
  // Passing nullptr hides the fill-only-empty option, and no flag is written.
  return Run(title, names, mode, nullptr, name, profile, profiles);
}

bool TPMStoreDialog::Run(const std::u16string& title, const std::u16string& names,
                         std::int32_t& mode, std::int16_t* fillOnlyEmpty, std::u16string& name,
                         std::u16string& profile, const std::u16string& profiles) {
  SetCaption(title);
  FormSetNameEdit.SetText(name);
  FillNames(names);
  FillProfiles(profiles);
  // The option shows what the caller holds, checked or not, so that OK
  // hands back what the user saw.
  FillOnlyEmptyPanel.SetVisible(fillOnlyEmpty != nullptr);
  if (fillOnlyEmpty) FillOnlyEmptyCheckBox.SetChecked(*fillOnlyEmpty != 0);
  // The caller's profile is shown in the caption and then cleared, so only custom mode hands a
  // profile back. Even a cancelled run returns profile empty.
  ActiveRadioButton.SetCaption(u"active profile \"" + profile + u"\"");
  profile.clear();
  TRadioButton* const kModes[] = {&NoneRadioButton, &ActiveRadioButton, &AllRadioButton,
                                  &CustomRadioButton};
  // A mode out of range falls back to "none", also on a later run.
  kModes[mode >= dmNone && mode <= dmCustom ? mode : dmNone]->SetChecked(true);
  // This brings the combo's enabled state in line with the radio that was just checked.
  CustomRadioButtonClick(*this);
  SetActiveControl(&FormSetNameEdit);

  if (ShowModal() != mrOk) return false;
  name = FormSetNameEdit.Text();
  // A checked box is written back as -1 and an unchecked one as 0. When reading, any non-zero
  // value counts as checked.
  if (fillOnlyEmpty) *fillOnlyEmpty = FillOnlyEmptyCheckBox.Checked() ? -1 : 0;
  mode = CheckedMode();
  // Only custom mode fills in profile, taking the combo's current text.
  if (mode == dmCustom) profile = ProfileComboBox.Text();
  return true;
}

// Each line is split at '=' into a flag and a name. A flag of "0" marks the entry as per profile,
// and any other flag marks it as for all profiles. For example, "0=Login" adds Login with data 0.
void TPMStoreDialog::FillNames(const std::u16string& names) {
  FormSetListBox.BeginUpdate();
  FormSetListBox.Clear();
  for (const std::u16string& line : SplitLines(names)) {
    std::u16string flag, text;
    SplitAtChar(line, u'=', flag, text);
    FormSetListBox.AddItem(text, flag == u"0" ? 0 : kForAllProfiles);
  }
  FormSetListBox.EndUpdate();
}

void TPMStoreDialog::FillProfiles(const std::u16string& profiles) {
  ProfileComboBox.BeginUpdate();
  ProfileComboBox.Clear();
  for (const std::u16string& line : SplitLines(profiles)) ProfileComboBox.AddItem(line);
  ProfileComboBox.EndUpdate();
  // The first profile is preselected so that custom mode starts with a value.
  if (ProfileComboBox.Items().Count() > 0) ProfileComboBox.SetItemIndex(0);
}

std::int32_t TPMStoreDialog::CheckedMode() const {
  if (NoneRadioButton.Checked()) return dmNone;
  if (ActiveRadioButton.Checked()) return dmActive;
  if (AllRadioButton.Checked()) return dmAll;
  // Custom is returned when none of the first three radios is checked.
  return dmCustom;
}

void TPMStoreDialog::FormSetListBoxClick(TComponent&) {
  const int index = FormSetListBox.ItemIndex();
  // A click that selects no row changes nothing.
  if (index < 0) return;
  const TListItem& row = FormSetListBox.Items()[index];
  FormSetNameEdit.SetText(row.Text);
  (row.Data == kForAllProfiles ? AllRadioButton : ActiveRadioButton).SetChecked(true);
}

void TPMStoreDialog::CustomRadioButtonClick(TComponent&) {
  ProfileComboBox.SetEnabled(CustomRadioButton.Checked());
}

}  // namespace pelmora
