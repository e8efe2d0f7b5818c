/*
 * Tests the dialog that saves a form card or mail card. Execute and ExecuteWithOption take a
 * caption, saved names as flag=name lines, a mode, the name and profile, and the profiles text,
 * and write mode, name and profile back; the option variant also carries the fill-only-empty flag.
 * The fixture keeps one dialog and one TStoreArgs across runs, queues each script before the call,
 * and checks a golden dump from OnShow when golden_ is set. Rows, radio buttons and the profile
 * combo decide the answered mode: 1 active profile, 2 all profiles, 3 a chosen profile, 0 none.
 */
#include <gtest/gtest.h>

#include "GoldenDump.h"
#include "dialogs/StoreDialogUnit.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora {
namespace {

using namespace forms;

// The caller's in/out values of one run.
struct TStoreArgs {
  std::int32_t Mode = 1;
  // With the box left checked -1 comes back -1, and unchecking it gives 0, as the OK cases show.
  std::int16_t FillOnlyEmpty = -1;
  std::u16string Name = u"Login form";
  std::u16string Profile = u"Home";
  // Flag 1 marks a record for all profiles, so choosing Login answers mode 2, while flag 0 marks
  // one for the active profile, so Search answers mode 1.
  std::u16string Names = u"1=Login\r\n0=Search\r\n";
  // CRLF separates profiles, and a bare LF also does, as the ChosenProfile case shows.
  std::u16string Profiles = u"Home\r\nWork";
};

class StoreDialog : public ::testing::Test {
 protected:
  StoreDialog() : scope_(presenter_) {
    // The golden text is the dialog as first shown.
    dialog_.OnShow = [this](TComponent&) {
      if (!golden_.empty()) testing::ExpectGoldenDump(dialog_, golden_);
    };
  }

  bool RunWithOption(const std::string& script) {
    presenter_.Queue(script);
    // args_ fields are updated in place, so checks after a run read the answers from them.
    return dialog_.ExecuteWithOption(u"Save form-card", args_.Names, args_.Mode,
                                     args_.FillOnlyEmpty, args_.Name, args_.Profile,
                                     args_.Profiles);
  }
  bool Run(const std::string& script) {
    presenter_.Queue(script);
    return dialog_.Execute(u"Save mail card", args_.Names, args_.Mode, args_.Name, args_.Profile,
                           args_.Profiles);
  }
  scripted::TScriptedPresenter presenter_;
  TScopedPresenter scope_;
  TPMStoreDialog dialog_;
  TStoreArgs args_;
  std::string golden_;
};

TEST_F(StoreDialog, AsFirstShownWithTheOption) {
  golden_ = "StoreDialog.option.txt";
  EXPECT_FALSE(RunWithOption("click Button2"));
  // Cancel keeps the caller's values, except the profile, which is cleared.
  EXPECT_EQ(args_.Name, u"Login form");
  EXPECT_EQ(args_.Mode, 1);
  EXPECT_EQ(args_.FillOnlyEmpty, -1);
  EXPECT_EQ(args_.Profile, u"");
}

TEST_F(StoreDialog, WithoutTheOptionShowsNoFillOnlyEmptyLine) {
  args_.Mode = 2;
  args_.Profile.clear();
  golden_ = "StoreDialog.plain.txt";
  // Execute without the option hides FillOnlyEmptyPanel; since the dialog is reused, the later
  // ExecuteWithOption must show it again.
  EXPECT_FALSE(Run("close"));
  // A later run with the option shows it again.
  golden_.clear();
  EXPECT_TRUE(RunWithOption("key Enter"));
  EXPECT_TRUE(dialog_.FillOnlyEmptyPanel.Visible());
}

struct OkCase {
  const char* name;
  std::int32_t modeIn;
  std::int16_t flagIn;
  std::u16string profiles;
  std::string script;
  std::int32_t mode;
  std::int16_t flag;
  std::u16string entry;
  std::u16string profile;
};

class StoreDialogOk : public StoreDialog, public ::testing::WithParamInterface<OkCase> {};

TEST_P(StoreDialogOk, AnswersWhatTheUserChose) {
  const OkCase& c = GetParam();
  args_.Mode = c.modeIn;
  args_.FillOnlyEmpty = c.flagIn;
  args_.Profiles = c.profiles;
  // Every case ends with Button1, so its script only sets up the choice.
  EXPECT_TRUE(RunWithOption(c.script + "\nclick Button1"));
  EXPECT_EQ(args_.Mode, c.mode);
  EXPECT_EQ(args_.FillOnlyEmpty, c.flag);
  EXPECT_EQ(args_.Name, c.entry);
  EXPECT_EQ(args_.Profile, c.profile);
}

// The profile comes back filled only when one is chosen in mode 3, otherwise it is emptied; mode 3
// with no profiles stays 3, and mode 7 comes back 0 while the typed name is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDialogOk,
    ::testing::Values(
        OkCase{"AsGiven", 1, -1, u"Home", "", 1, -1, u"Login form", u""},
        OkCase{"UncheckedOptionStaysUnchecked", 0, 0, u"Home", "", 0, 0, u"Login form", u""},
        OkCase{"RowForAllProfiles", 0, -1, u"Home", "choose FormSetListBox \"Login\"", 2, -1,
               u"Login", u""},
        OkCase{"RowForTheActiveProfile", 3, -1, u"Home", "choose FormSetListBox \"Search\"", 1, -1,
               u"Search", u""},
        OkCase{"ChosenProfile", 0, -1, u"Home\nWork",
               "click CustomRadioButton\nchoose ProfileComboBox \"Work\"\nuncheck "
               "FillOnlyEmptyCheckBox",
               3, 0, u"Login form", u"Work"},
        OkCase{"ChosenModeWithoutProfiles", 3, -1, u"", "", 3, -1, u"Login form", u""},
        OkCase{"ModeOutOfRangeMeansNone", 7, -1, u"Home", "type FormSetNameEdit \"New\"", 0, -1,
               u"New", u""}),
    [](const auto& info) { return info.param.name; });

TEST_F(StoreDialog, RowsComboAndCaptionsFromTheCallersTexts) {
  // Lines split at the first "=", so "0=x=y" gives row "x=y" with Data 0, and "2=" gives an empty
  // row with Data 1, the same as flag 1.
  args_.Names = u"abc\r\n0\r\n0=x=y\r\n2=";
  args_.Profile.clear();
  args_.Mode = 3;
  presenter_.Queue("close");
  dialog_.ExecuteWithOption(u"T", args_.Names, args_.Mode, args_.FillOnlyEmpty, args_.Name,
                            args_.Profile, args_.Profiles);
  const TItemList& rows = dialog_.FormSetListBox.Items();
  ASSERT_EQ(rows.Count(), 4);
  // A line without "=" gives an empty row, for all profiles unless it is "0".
  EXPECT_EQ(rows[0].Text, u"");
  EXPECT_EQ(rows[1].Text, u"");
  EXPECT_EQ(rows[2].Text, u"x=y");
  EXPECT_EQ(rows[3].Text, u"");
  EXPECT_EQ(rows[0].Data, 1);
  EXPECT_EQ(rows[1].Data, 0);
  EXPECT_EQ(rows[2].Data, 0);
  EXPECT_EQ(rows[3].Data, 1);
  // With the profile cleared the active radio button names an empty profile, and in mode 3 the
  // combo shows Home, the first of the profiles.
  EXPECT_EQ(dialog_.ActiveRadioButton.Caption(), u"active profile \"\"");
  EXPECT_EQ(dialog_.Caption(), u"T");
  EXPECT_EQ(dialog_.ProfileComboBox.Text(), u"Home");
}

TEST_F(StoreDialog, ClickingRowsAndRadioButtonsSwitchesTheProfileChoice) {
  args_.Mode = 3;
  RunWithOption("close");
  // Mode 3 leaves the custom choice on, so the combo is enabled after the run.
  EXPECT_TRUE(dialog_.ProfileComboBox.Enabled());
  // The handlers, played on the dialog shown without waiting.
  dialog_.Show();
  // A Data 0 row checks ActiveRadioButton, disables the combo and copies its caption into
  // FormSetNameEdit; a Data 1 row checks AllRadioButton instead.
  presenter_.Play("choose FormSetListBox \"Search\"");
  EXPECT_TRUE(dialog_.ActiveRadioButton.Checked());
  EXPECT_FALSE(dialog_.ProfileComboBox.Enabled());
  EXPECT_EQ(dialog_.FormSetNameEdit.Text(), u"Search");
  presenter_.Play("click CustomRadioButton");
  EXPECT_TRUE(dialog_.ProfileComboBox.Enabled());
  presenter_.Play("choose FormSetListBox \"Login\"");
  EXPECT_TRUE(dialog_.AllRadioButton.Checked());
  EXPECT_FALSE(dialog_.ProfileComboBox.Enabled());
}

}  // namespace
}  // namespace pelmora
