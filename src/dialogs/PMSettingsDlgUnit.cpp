/*
 * Lays out the settings dialog of one browser window: a scroll box of bold headings, six check
 * boxes and three radio buttons placed by row number, with a "Set as default" box and OK and
 * Cancel below. Execute copies a seven-byte record into the controls, shows them modally and
 * writes them back only on OK. Click handlers enable a dependent switch only while the switch it
 * depends on allows it: auto fill governs auto submit, which governs ask confirmation, and auto
 * fill new governs auto bind.
 */
#include "dialogs/PMSettingsDlgUnit.h"

namespace pelmora {

using namespace forms;

namespace {

// Rows of the scroll box, top to bottom, 20 pixels apart; dependent
// switches are indented under the one they depend on.
constexpr int kRow = 20;
// Each indent level shifts a row 16 pixels right and shortens it by the same amount, so every row
// ends at x 278 (8 + 270).
constexpr int kIndent = 16;
constexpr int kRowWidth = 270;

template <class T>
T& Row(TScrollBox& box, const char* name, const char16_t* caption, int row, int indent = 0) {
  auto& control = box.Add<T>(name);
  control.SetCaption(caption);
  // Row 3 with indent 2 gives left 8 + 32 = 40, top 8 + 60 = 68, width 270 - 32 = 238 and height
  // 17.
  control.SetBounds({8 + indent * kIndent, 8 + row * kRow, kRowWidth - indent * kIndent, 17});
  return control;
}

TLabel& Heading(TScrollBox& box, const char* name, const char16_t* caption, int row) {
  // A heading is an unindented row whose font is made bold.
  auto& label = Row<TLabel>(box, name, caption, row);
  TFont font = label.Font();
  font.Style = fsBold;
  label.SetFont(font);
  return label;
}

}  // namespace

TPMSettingsDialog::TPMSettingsDialog()
    : TForm("PMSettingsDialog"),
      ScrollBox1(Add<TScrollBox>("ScrollBox1")),
      FillingLabel(Heading(ScrollBox1, "FillingLabel", u"Filling settings", 0)),
      AutFillCheckBox(
          Row<TCheckBox>(ScrollBox1, "AutFillCheckBox", u"Auto fill of existing forms", 1)),
      AutoSubmitCheckBox(
          Row<TCheckBox>(ScrollBox1, "AutoSubmitCheckBox", u"Auto submit existing forms", 2, 1)),
      AskConfirmCheckBox(Row<TCheckBox>(ScrollBox1, "AskConfirmCheckBox",
                                        u"Ask confirmation if link or link text changed", 3, 2)),
      AutoShowCheckBox(Row<TCheckBox>(ScrollBox1, "AutoShowCheckBox",
                                      u"Auto show form cards selection dialog", 4)),
      AutoFillNewCheckBox(
          Row<TCheckBox>(ScrollBox1, "AutoFillNewCheckBox", u"Auto fill of new forms", 5)),
      AutoBindCheckBox(
          Row<TCheckBox>(ScrollBox1, "AutoBindCheckBox", u"Auto bind fields of new forms", 6, 1)),
      SavingLabel(Heading(ScrollBox1, "SavingLabel", u"Saving settings", 7)),
      NoneOnSubmitRadioButton(Row<TRadioButton>(ScrollBox1, "NoneOnSubmitRadioButton",
                                                u"Nothing should be done when form submitted", 8)),
      AutoSaveOnSubmitRadioButton(Row<TRadioButton>(ScrollBox1, "AutoSaveOnSubmitRadioButton",
                                                    u"Auto save form card data when form submitted",
                                                    9)),
      DialogOnSubmitRadioButton(Row<TRadioButton>(ScrollBox1, "DialogOnSubmitRadioButton",
                                                  u"Show save dialog when form submitted", 10)),
      SetDefaultCheckBox(Add<TCheckBox>("SetDefaultCheckBox")),
      Button1(Add<TButton>("Button1")),
      Button2(Add<TButton>("Button2")) {
  SetCaption(u"Pelmora settings");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu);
  SetClientSize(305, 277);
  SetPosition(TPosition::poScreenCenter);

  ScrollBox1.SetBounds({8, 8, 289, 228});
  ScrollBox1.SetColor(clWindow);
  // Dependent switches start disabled. Only the click handlers of the switches they depend on
  // enable them.
  AutoSubmitCheckBox.SetEnabled(false);
  AskConfirmCheckBox.SetEnabled(false);
  AutoBindCheckBox.SetEnabled(false);

  SetDefaultCheckBox.SetCaption(u"Set as default");
  SetDefaultCheckBox.SetBounds({8, 248, 120, 17});
  SetDefaultCheckBox.SetChecked(true);
  Button1.SetCaption(u"OK");
  Button1.SetBounds({141, 244, 75, 25});
  Button1.SetDefault(true);
  Button1.SetModalResult(mrOk);
  Button2.SetCaption(u"Cancel");
  Button2.SetBounds({222, 244, 75, 25});
  Button2.SetCancel(true);
  Button2.SetModalResult(mrCancel);

  AutFillCheckBox.OnClick = [this](TComponent& sender) { AutFillCheckBoxClick(sender); };
  AutoSubmitCheckBox.OnClick = [this](TComponent& sender) { AutoSubmitCheckBoxClick(sender); };
  AutoFillNewCheckBox.OnClick = [this](TComponent& sender) { AutoFillNewCheckBoxClick(sender); };
}

// The order must match bytes 0 to 5 of TSettingsRecord, because Execute indexes this array and the
// record with the same i in both directions.
std::array<TCheckBox*, 6> TPMSettingsDialog::Switches() {
  return {&AutFillCheckBox,  &AutoSubmitCheckBox,  &AskConfirmCheckBox,
          &AutoShowCheckBox, &AutoFillNewCheckBox, &AutoBindCheckBox};
}

void TPMSettingsDialog::AutFillCheckBoxClick(TComponent& Sender) {
  AutoSubmitCheckBox.SetEnabled(AutFillCheckBox.Checked());
  // Ask confirmation is re-evaluated here too, because its state depends on auto submit being
  // enabled, not only checked.
  AutoSubmitCheckBoxClick(Sender);
}

void TPMSettingsDialog::AutoSubmitCheckBoxClick(TComponent&) {
  // If auto fill is unchecked, auto submit becomes disabled, so ask confirmation is disabled even
  // while auto submit stays checked.
  AskConfirmCheckBox.SetEnabled(AutoSubmitCheckBox.Enabled() && AutoSubmitCheckBox.Checked());
}

void TPMSettingsDialog::AutoFillNewCheckBoxClick(TComponent&) {
  AutoBindCheckBox.SetEnabled(AutoFillNewCheckBox.Checked());
}

bool TPMSettingsDialog::Execute(TSettingsRecord& settings, bool& setAsDefault) {
  auto switches = Switches();
  for (std::size_t i = 0; i < switches.size(); ++i) switches[i]->SetChecked(settings[i] != 0);
  // A value of 1 selects the store dialog radio and 2 the auto save radio. Any value above 2
  // checks nothing, so whichever radio was checked before stays checked.
  switch (settings[6]) {
    case 0:
      NoneOnSubmitRadioButton.SetChecked(true);
      break;
    case 1:
      DialogOnSubmitRadioButton.SetChecked(true);
      break;
    case 2:
      AutoSaveOnSubmitRadioButton.SetChecked(true);
      break;
    default:
      break;
  }
  // It is cleared first so that a cancelled run reports false.
  setAsDefault = false;
  if (ShowModal() != mrOk) return false;
  // The record is written only after OK, and each switch becomes exactly 0 or 1.
  for (std::size_t i = 0; i < switches.size(); ++i) settings[i] = switches[i]->Checked() ? 1 : 0;
  // The order maps the radios back to bytes 0, 2 and 1. If no radio is checked, the byte falls
  // back to 0.
  settings[6] = NoneOnSubmitRadioButton.Checked()       ? 0
                : AutoSaveOnSubmitRadioButton.Checked() ? 2
                : DialogOnSubmitRadioButton.Checked()   ? 1
                                                        : 0;
  setAsDefault = SetDefaultCheckBox.Checked();
  return true;
}

}  // namespace pelmora
