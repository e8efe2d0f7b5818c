/*
 * Tests the password prompt, run modally over scripts queued in the presenter. The edit's OnChange
 * dumps the form while it is shown, so the test can check the typed text is masked there and never
 * reaches the presenter's log. TakePassword trims the text and empties the edit, and cancelling by
 * any tested route empties it too.
 */
#include <gtest/gtest.h>

#include "dialogs/EnterPaswordUnit.h"
#include "dialogs/GoldenDump.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora {
namespace {

using namespace forms;

class PasswordFormTest : public ::testing::Test {
 protected:
  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope{presenter};
  TEnterPasswordForm form;
};

TEST_F(PasswordFormTest, FirstShownAsLaidOut) {
  testing::ExpectGoldenDump(form, "EnterPasswordForm.created.txt");
}

TEST_F(PasswordFormTest, TypedTextIsMaskedTakenTrimmedAndWiped) {
  presenter.Queue("type PasswordEdit \"  open sesame \"\nkey Enter");
  std::string whileShown;
  form.PasswordEdit.OnChange = [&](TComponent&) { whileShown = scripted::DumpForm(form); };
  EXPECT_EQ(form.ShowModal(), mrOk);
  // "  open sesame " is 14 characters, so 14 asterisks.
  EXPECT_NE(whileShown.find("text=\"**************\" password"), std::string::npos) << whileShown;
  EXPECT_EQ(whileShown.find("sesame"), std::string::npos);
  EXPECT_EQ(presenter.LogText().find("sesame"), std::string::npos);
  TSecretText password = form.TakePassword();
  EXPECT_EQ(password.View(), u"open sesame");
  EXPECT_TRUE(form.PasswordEdit.Text().empty());
  EXPECT_EQ(scripted::DumpForm(form).find("sesame"), std::string::npos);
}

TEST_F(PasswordFormTest, BlanksOnlyCountAsEmpty) {
  // Text of blanks only trims to an empty password even though OK was pressed.
  presenter.Queue("type PasswordEdit \" \\t \"\nclick OKButton");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(form.TakePassword().Empty());
}

TEST_F(PasswordFormTest, CancelForgetsWhatWasTyped) {
  // One form is reused for all three endings, so each round also shows it can open again after a
  // cancel.
  for (const char* end : {"click CancelButton", "key Escape", "close"}) {
    presenter.Queue(std::string("type PasswordEdit \"secret\"\n") + end);
    EXPECT_EQ(form.ShowModal(), mrCancel) << end;
    EXPECT_TRUE(form.PasswordEdit.Text().empty()) << end;
  }
}

}  // namespace
}  // namespace pelmora
