// The agent's fill chooser and notice window, shown by the scripted
// presenter: what the window's activation does to them and how their
// events reach the helper's callbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "AgentFixture.h"
#include "common/StreamPrimitives.h"
#include "dialogs/PMDialogUnit.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "platform/com/WideText.h"

namespace pelmora::test {
namespace {

using com::WordBool;

// Writes the pair count, then each pair's two wide strings in order, and wraps the stream as a
// Variant. This is the form the agent's name setters are given in these tests.
com::Variant NamePairs(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
  TMemoryStream stream;
  WriteInt32(stream, static_cast<std::int32_t>(pairs.size()));
  for (const auto& [first, second] : pairs) {
    WriteWideString(stream, first);
    WriteWideString(stream, second);
  }
  com::Variant variant;
  StreamToVariant(stream, variant);
  return variant;
}

class AgentDialogsTest : public TAgentFixture {
 protected:
  // Returns the first shown form of that type, or nullptr, so tests can assert whether a dialog is
  // up.
  template <class Form>
  Form* Shown() {
    for (forms::TForm* form : presenter.Shown()) {
      if (auto* typed = dynamic_cast<Form*>(form)) return typed;
    }
    return nullptr;
  }
  // Returns the item texts in list order, so whole lists can be compared at once.
  std::vector<std::u16string> Rows(forms::TListBox& list) {
    std::vector<std::u16string> rows;
    for (const auto& item : list.Items()) rows.push_back(item.Text);
    return rows;
  }
  // Each callback appends "what;", so a single string comparison checks both the events and their
  // order.
  std::string trace;
  void Note(const std::string& what) { trace += what + ";"; }
};

// Deactivation hides the chooser and marks a pending show; reactivation shows it and clears the
// mark. The repeated false checks that setting an unchanged state does nothing.
TEST_F(AgentDialogsTest, TheFillChooserHidesWithTheWindowAndComesBackWithIt) {
  agent->SetFillDialogVisible(true);
  ASSERT_TRUE(Shown<TPMDialog>());
  agent->SetGUIActive(WordBool::from(false));
  EXPECT_FALSE(Shown<TPMDialog>());
  EXPECT_TRUE(agent->PendingShow());
  agent->SetGUIActive(WordBool::from(false));  // no change: nothing happens
  agent->SetGUIActive(WordBool::from(true));
  EXPECT_TRUE(Shown<TPMDialog>());
  EXPECT_FALSE(agent->PendingShow());
}

// A show asked for while inactive displays nothing but is remembered until activation.
TEST_F(AgentDialogsTest, AShowAskedForWhileInactiveWaitsForTheWindow) {
  agent->SetGUIActive(WordBool::from(false));
  agent->SetFillDialogVisible(true);
  EXPECT_TRUE(presenter.Shown().empty());
  EXPECT_TRUE(agent->PendingShow());
  agent->SetGUIActive(WordBool::from(true));
  EXPECT_TRUE(Shown<TPMDialog>());
}

// Clicking BitBtn1 marks the chooser dismissed, and ShowFillDialogIfAllowed then declines.
// HideFillDialog clears the dismissal, so the next allowed show goes through.
TEST_F(AgentDialogsTest, AChooserTheUserClosedStaysClosedOnThisPage) {
  agent->ShowFillDialogIfAllowed();
  ASSERT_TRUE(Shown<TPMDialog>());
  presenter.Play("click BitBtn1");
  EXPECT_TRUE(agent->DialogDismissed());
  agent->ShowFillDialogIfAllowed();
  EXPECT_FALSE(Shown<TPMDialog>());

  agent->HideFillDialog();  // a new page
  EXPECT_FALSE(agent->DialogDismissed());
  agent->ShowFillDialogIfAllowed();
  EXPECT_TRUE(Shown<TPMDialog>());
}

// Hiding the chooser while inactive also drops the pending show, so reactivation brings nothing
// back.
TEST_F(AgentDialogsTest, AShowPendingOnAPageLeftBehindIsDropped) {
  agent->SetFillDialogVisible(true);
  agent->SetGUIActive(WordBool::from(false));
  agent->HideFillDialog();
  agent->SetGUIActive(WordBool::from(true));
  EXPECT_FALSE(Shown<TPMDialog>());
}

TEST_F(AgentDialogsTest, TheChooserListsThePagesNamesAndPassesTheUsersChoicesOn) {
  agent->SetPageUrl(u"http://www.shop.example/cart");
  agent->MergeFormCardNames(
      NamePairs({{u"http://shop.example/cart", u"Home"}, {u"http://shop.example", u"Old"}}),
      u"http://shop.example/cart", u"Home");
  agent->SetNavigationNames(NamePairs({{u"1", u"Checkout"}}), u"");
  agent->SetMailNames(NamePairs({{u"0", u"Support"}}), u"Support");
  agent->SetProfileNames(com::Variant(com::Variant::StringArray{u"Ann", u"Bob"}), u"Bob");
  agent->SetOnFillFormCard([&](TPelmoraAgent& sender, const std::u16string& key,
                               const std::u16string& card, std::uint8_t submit,
                               std::uint8_t onlyEmpty) {
    EXPECT_EQ(&sender, agent.get());
    Note("card " + com::ToUtf8(key) + " " + com::ToUtf8(card) + " " + std::to_string(submit) +
         std::to_string(onlyEmpty));
  });
  agent->SetOnFillFromProfile(
      [&](TPelmoraAgent&, const std::u16string& profile, std::uint8_t onlyEmpty) {
        Note("profile " + com::ToUtf8(profile) + " " + std::to_string(onlyEmpty));
      });
  agent->SetOnSendMailCard(
      [&](TPelmoraAgent&, const std::u16string& key, const std::u16string& name) {
        Note("mail " + com::ToUtf8(key) + " " + com::ToUtf8(name));
      });
  agent->SetOnSetActiveProfile([&](TPelmoraAgent&, const std::u16string& profile) {
    Note("active " + com::ToUtf8(profile));
  });
  agent->SetOnDeleteRecord(
      [&](TPelmoraAgent&, const std::u16string& key, const std::u16string& name) {
        Note("delete " + com::ToUtf8(key) + " " + com::ToUtf8(name));
      });

  agent->SetFillDialogVisible(true);
  auto* dialog = Shown<TPMDialog>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->PageKey(), u"http://shop.example/cart");
  EXPECT_EQ(Rows(dialog->FormSetListBox),
            (std::vector<std::u16string>{u"Home", u"Old", u"Checkout", u"Support"}));
  EXPECT_EQ(Rows(dialog->ProfileListBox), (std::vector<std::u16string>{u"Ann", u"Bob"}));

  presenter.Play("choose FormSetListBox \"Old\"\nmenu FormSetListBox \"Delete\"");
  presenter.Play("choose ProfileListBox \"Ann\"\nmenu ProfileListBox \"Set profile as active\"");
  presenter.Play("choose FormSetListBox \"Home\"\nclick BitBtn3");
  // The chooser is shown again before each further choice.
  agent->SetFillDialogVisible(true);
  presenter.Play("choose FormSetListBox \"Support\"\nclick BitBtn3");
  agent->SetFillDialogVisible(true);
  presenter.Play("uncheck OnlyEmptyCheckBox\nchoose ProfileListBox \"Ann\"\nclick BitBtn2");
  // Deleting "Old" passes that card's own key. The mail event carries the page key, not the "0"
  // given to SetMailNames. "11" is submit 1 and onlyEmpty 1 with the check box untouched.
  // Unchecking it makes the profile fill report 0.
  EXPECT_EQ(trace,
            "delete http://shop.example Old;active Ann;card http://shop.example/cart Home 11;"
            "mail http://shop.example/cart Support;profile Ann 0;");

  // Clearing the form sets also empties the list of the dialog that is still open.
  agent->ClearFormSets();
  EXPECT_TRUE(agent->FormSets().Empty());
  EXPECT_TRUE(Rows(dialog->FormSetListBox).empty());
}

// A notice posted while inactive waits for activation. Deactivating hides it without answering,
// and reactivating shows it again. Once answered, the kind returns to nkNone, so a later
// activation shows nothing.
TEST_F(AgentDialogsTest, ANoticePostedWhileInactiveIsShownOnActivation) {
  std::vector<std::int32_t> results;
  agent->SetOnNoticeResult([&](TPelmoraAgent&, std::int32_t result) { results.push_back(result); });
  agent->SetGUIActive(WordBool::from(false));
  agent->PostNotice("Submit the form again?", nkConfirmSubmit);
  EXPECT_FALSE(Shown<TPMMessageDialog>());
  agent->SetGUIActive(WordBool::from(true));
  auto* dialog = Shown<TPMMessageDialog>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Memo1.Text(), u"Submit the form again?");
  EXPECT_EQ(dialog->GroupBox1.Caption(), u" Confirmation ");
  EXPECT_TRUE(dialog->YesNoPanel.Visible());
  EXPECT_FALSE(dialog->OkPanel.Visible());

  // Leaving the window hides the question and keeps it for the return.
  agent->SetGUIActive(WordBool::from(false));
  EXPECT_FALSE(Shown<TPMMessageDialog>());
  EXPECT_TRUE(results.empty());
  agent->SetGUIActive(WordBool::from(true));
  ASSERT_TRUE(Shown<TPMMessageDialog>());
  presenter.Play("click YesButton");
  EXPECT_EQ(results, std::vector<std::int32_t>{kNoticeYes});
  EXPECT_EQ(agent->NoticeKind(), nkNone);
  agent->SetGUIActive(WordBool::from(false));
  agent->SetGUIActive(WordBool::from(true));
  EXPECT_FALSE(Shown<TPMMessageDialog>());  // answered: nothing left to show
}

// An information notice gets the OK panel. ClearNotice(true) hides it without calling the result
// callback. Closing a confirmation reports kNoticeCancel. Posting an empty nkNone notice shows no
// dialog.
TEST_F(AgentDialogsTest, InformationGetsAnOkButtonAndClearingForgetsIt) {
  std::vector<std::int32_t> results;
  agent->SetOnNoticeResult([&](TPelmoraAgent&, std::int32_t result) { results.push_back(result); });
  agent->PostNotice("Saved.", nkInformation);
  auto* dialog = Shown<TPMMessageDialog>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->GroupBox1.Caption(), u" Information ");
  EXPECT_TRUE(dialog->OkPanel.Visible());
  EXPECT_FALSE(dialog->YesNoPanel.Visible());
  agent->ClearNotice(true);
  EXPECT_FALSE(Shown<TPMMessageDialog>());
  EXPECT_TRUE(agent->NoticeText().empty());
  EXPECT_TRUE(results.empty());  // hidden by the agent, not answered

  agent->PostNotice("Gone?", nkConfirmClick);
  presenter.Play("close");
  EXPECT_EQ(results, std::vector<std::int32_t>{kNoticeCancel});
  agent->PostNotice("", nkNone);
  EXPECT_FALSE(Shown<TPMMessageDialog>());
}

}  // namespace
}  // namespace pelmora::test
