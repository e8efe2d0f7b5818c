/*
 * Tests the settings dialog, whose Execute loads a seven-value TSettingsRecord and a
 * set-as-default flag and changes the record only on OK. Run builds a fresh dialog for each call
 * and keeps its dump from OnShow in shown, so a test can read the state as first displayed. The
 * cases check that dependent boxes are disabled while their masters are off yet keep their checked
 * state, that the last value maps to one of three radio buttons, and that cancelling by button,
 * Escape, closing or an empty script leaves the record and clears the flag.
 */
#include <gtest/gtest.h>

#include "dialogs/GoldenDump.h"
#include "dialogs/PMSettingsDlgUnit.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora {
namespace {

using namespace forms;

class SettingsDialogTest : public ::testing::Test {
 protected:
  // Runs a fresh dialog over the record with the queued acts; answers
  // Execute's result.
  bool Run(TSettingsRecord& record, bool& setAsDefault, const std::string& acts) {
    presenter.Queue(acts);
    TPMSettingsDialog dialog;
    // Captured at show time, before the queued acts change anything.
    dialog.OnShow = [&](TComponent&) { shown = scripted::DumpForm(dialog); };
    return dialog.Execute(record, setAsDefault);
  }

  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope{presenter};
  std::string shown;
};

TEST_F(SettingsDialogTest, FirstShownAsLaidOutWithTheRecordLoaded) {
  TPMSettingsDialog fresh;
  testing::ExpectGoldenDump(fresh, "PMSettingsDialog.created.txt");
  TSettingsRecord record{1, 1, 0, 1, 1, 0, 1};
  bool setAsDefault = true;
  presenter.Queue("click Button1");
  TPMSettingsDialog dialog;
  dialog.OnShow = [&](TComponent&) {
    testing::ExpectGoldenDump(dialog, "PMSettingsDialog.shown.txt");
  };
  EXPECT_TRUE(dialog.Execute(record, setAsDefault));
  // Shown and accepted without changes, the record comes back equal and the flag stays set.
  EXPECT_EQ(record, (TSettingsRecord{1, 1, 0, 1, 1, 0, 1}));
  EXPECT_TRUE(setAsDefault);
}

TEST_F(SettingsDialogTest, DependentSwitchesFollowTheirMastersWithoutLosingTheirState) {
  TSettingsRecord record{0, 1, 1, 0, 0, 1, 0};
  bool setAsDefault = true;
  // With the first value 0 the auto-submit and link-text boxes show disabled but still checked;
  // Enter accepts and the record is unchanged.
  EXPECT_TRUE(Run(record, setAsDefault, "key Enter"));
  EXPECT_NE(shown.find("AutoSubmitCheckBox: checkbox \"Auto submit existing forms\" at 24,48 "
                       "254x17 disabled [x]"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("link text changed\" at 40,68 238x17 disabled [x]"), std::string::npos);
  EXPECT_EQ(record, (TSettingsRecord{0, 1, 1, 0, 0, 1, 0}));

  record = {1, 1, 1, 0, 1, 1, 0};
  EXPECT_TRUE(Run(record, setAsDefault,
                  "uncheck AutFillCheckBox\n"
                  "uncheck AutoFillNewCheckBox\n"
                  "click Button1"));
  // Unchecking AutFillCheckBox and AutoFillNewCheckBox clears the first and fifth values and
  // leaves the dependent ones at 1.
  EXPECT_EQ(record, (TSettingsRecord{0, 1, 1, 0, 0, 1, 0}));
  // Here the box is disabled, so the scripted click throws out of Execute and the local dialog in
  // Run is destroyed during unwinding.
  EXPECT_THROW(Run(record, setAsDefault, "uncheck AutoSubmitCheckBox"), scripted::EScriptError)
      << "a disabled box takes no clicks";
}

TEST_F(SettingsDialogTest, SubmitActionMapsToItsRadioButton) {
  // The seventh value 0, 1 or 2 selects NoneOnSubmit, DialogOnSubmit or AutoSaveOnSubmit; 3 is out
  // of range and comes back 0.
  struct Case {
    std::uint8_t in;
    const char* acts;
    std::uint8_t out;
  } cases[] = {
      {0, "click Button1", 0},
      {1, "click Button1", 1},
      {2, "click Button1", 2},
      {3, "click Button1", 0},
      {3, "click AutoSaveOnSubmitRadioButton\nclick Button1", 2},
      {2, "click DialogOnSubmitRadioButton\nclick Button1", 1},
      {1, "click NoneOnSubmitRadioButton\nclick Button1", 0},
  };
  for (const Case& c : cases) {
    TSettingsRecord record{1, 0, 0, 1, 1, 0, c.in};
    bool setAsDefault = false;
    EXPECT_TRUE(Run(record, setAsDefault, c.acts));
    EXPECT_EQ(record[6], c.out) << int(c.in) << " " << c.acts;
  }
}

TEST_F(SettingsDialogTest, CancelLeavesTheRecordAndClearsTheDefaultFlag) {
  for (const char* acts : {"uncheck SetDefaultCheckBox\ncheck AutoShowCheckBox\nclick Button2",
                           "check AutoShowCheckBox\nkey Escape", "close", ""}) {
    // Even the empty script ends with Execute answering false, and the fresh record is compared
    // whole afterwards.
    TSettingsRecord record{1, 0, 0, 0, 1, 0, 2};
    bool setAsDefault = true;
    EXPECT_FALSE(Run(record, setAsDefault, acts)) << acts;
    EXPECT_EQ(record, (TSettingsRecord{1, 0, 0, 0, 1, 0, 2})) << acts;
    EXPECT_FALSE(setAsDefault) << acts;
  }
  TSettingsRecord record{1, 0, 0, 0, 1, 0, 2};
  bool setAsDefault = true;
  // On OK the flag follows SetDefaultCheckBox, so unchecking it answers false.
  EXPECT_TRUE(Run(record, setAsDefault, "uncheck SetDefaultCheckBox\nclick Button1"));
  EXPECT_FALSE(setAsDefault);
}

}  // namespace
}  // namespace pelmora
