/*
 * Checks the message dialog as an agent drives it. The fixture installs a scripted presenter for
 * the whole test and records each result the dialog's close handler reports. Display sets the
 * text, the group caption and which button panel shows, then calls Show. Scripts played through
 * the presenter act as the user's clicks, keys and window closes, and golden dumps pin the layout
 * when created and when shown as a question.
 */
#include <gtest/gtest.h>

#include "dialogs/GoldenDump.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora {
namespace {

using namespace forms;

class MessageDialogTest : public ::testing::Test {
 protected:
  MessageDialogTest() {
    // The handler checks it is called for this dialog and appends each result, so a test sees both
    // what was reported and that it was reported once.
    dialog.SetOnClose([this](TPMMessageDialog& sender, TModalResult result) {
      EXPECT_EQ(&sender, &dialog);
      results.push_back(result);
    });
  }

  // What the agent does for a message of its kind (1 information, else a
  // question).
  void Display(const std::u16string& text, int kind) {
    dialog.Memo1.SetText(text);
    dialog.OkPanel.SetVisible(false);
    dialog.YesNoPanel.SetVisible(false);
    dialog.GroupBox1.SetCaption(kind == 1 ? u" Information " : u" Confirmation ");
    (kind == 1 ? dialog.OkPanel : dialog.YesNoPanel).SetVisible(true);
    dialog.Show();
  }

  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope{presenter};
  TPMMessageDialog dialog;
  std::vector<TModalResult> results;
};

TEST_F(MessageDialogTest, ShownCentredOnItsOwner) {
  testing::ExpectGoldenDump(dialog, "PMMessageDialog.created.txt");
  presenter.SetWindowBounds(9, {100, 100, 800, 600});
  dialog.SetBounds({0, 0, 304, 187});
  dialog.SetOwnerWindow(9);
  Display(u"Save the form card?\r\nIt is new.", 2);
  // Centred on the owner: left 100 + (800 - 304) / 2 = 348, top 100 + (600 - 187) / 2 = 306 with
  // the half pixel dropped.
  EXPECT_EQ(dialog.Bounds(), (TRect{348, 306, 304, 187}));
  testing::ExpectGoldenDump(dialog, "PMMessageDialog.question.txt");
}

TEST_F(MessageDialogTest, EveryWayOfClosingReportsItsResultAndHides) {
  struct Case {
    int kind;
    const char* acts;
    TModalResult result;
  } cases[] = {
      {1, "click OkButton", mrOk}, {1, "key Enter", mrOk},        {1, "close", mrCancel},
      {1, "key Escape", mrCancel}, {2, "click YesButton", mrYes}, {2, "click NoButton", mrNo},
      {2, "key Escape", mrCancel}, {2, "close", mrCancel},
  };
  for (const Case& c : cases) {
    results.clear();
    Display(u"text", c.kind);
    EXPECT_EQ(dialog.Result(), mrNone);
    // Focus is set before playing so a key reaches a known button; Enter is only tried on the
    // information dialog, where OkButton then takes it.
    if (c.kind == 2) dialog.SetActiveControl(&dialog.YesButton);
    if (std::string(c.acts) == "key Enter") dialog.SetActiveControl(&dialog.OkButton);
    presenter.Play(c.acts);
    EXPECT_EQ(results, std::vector<TModalResult>{c.result}) << c.acts;
    EXPECT_FALSE(dialog.Visible()) << c.acts;
  }
}

TEST_F(MessageDialogTest, ReusedForTheNextMessageWithAFreshResult) {
  Display(u"first", 2);
  presenter.Play("click YesButton");
  Display(u"second", 1);
  // The second Display on the same dialog resets the result to mrNone and hides YesNoPanel, and
  // its close is reported as mrCancel after the earlier mrYes.
  EXPECT_EQ(dialog.Result(), mrNone);
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(dialog.YesNoPanel.Visible());
  presenter.Play("close");
  EXPECT_EQ(results, (std::vector<TModalResult>{mrYes, mrCancel}));
}

}  // namespace
}  // namespace pelmora
