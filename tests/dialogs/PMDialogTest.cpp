/*
 * Tests the chooser dialog that lists the form cards saved for a page and other keys, navigation
 * and mail records, and profiles. The fixture places the owner window and cursor in the scripted
 * presenter, wires every event handler to Note, and FillAndShow loads one fixed set of lists. Each
 * event lands in trace as name(a|b|c|d); so one string checks which events fired and in what
 * order. Tests play scripts of clicks, keys, list choices and menu picks, then check trace,
 * visibility and the presenter's log. ChooserBounds is tested on its own for where the dialog
 * stands beside its browser.
 */
#include <gtest/gtest.h>

#include "dialogs/ChooserPlacement.h"
#include "dialogs/GoldenDump.h"
#include "dialogs/PMDialogUnit.h"
#include "platform/com/WideText.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora {
namespace {

using namespace forms;

// Used both as the current page and as the key of the first card group, so those cards count as
// the page's own.
const std::u16string kPage = u"http://shop.example/cart";

class PMDialogTest : public ::testing::Test {
 protected:
  PMDialogTest() {
    // The cursor position matters for the context menu, which the log shows opening at 300,200.
    presenter.SetWindowBounds(42, {100, 50, 800, 600});
    presenter.SetCursorPos({300, 200});
    dialog.SetOwnerWindow(42);
    // Each handler only checks or ignores the sender and records its arguments, so tests see
    // exactly which event fires with which key and name.
    dialog.SetOnFillFormCard([this](TPMDialog& sender, const std::u16string& key,
                                    const std::u16string& card, bool submit, bool onlyEmpty) {
      EXPECT_EQ(&sender, &dialog);
      Note("FillFormCard", key, card, submit ? "submit" : "fill", onlyEmpty ? "empty" : "all");
    });
    dialog.SetOnFillFromProfile([this](TPMDialog&, const std::u16string& profile, bool onlyEmpty) {
      Note("FillFromProfile", profile, u"", "", onlyEmpty ? "empty" : "all");
    });
    dialog.SetOnSetDefaultCard(
        [this](TPMDialog&, const std::u16string& key, const std::u16string& name) {
          Note("SetDefaultCard", key, name);
        });
    dialog.SetOnSetActiveProfile(
        [this](TPMDialog&, const std::u16string& profile) { Note("SetActiveProfile", profile); });
    dialog.SetOnDeleteRecord(
        [this](TPMDialog&, const std::u16string& key, const std::u16string& name) {
          Note("DeleteRecord", key, name);
        });
    dialog.SetOnReplayNavigation(
        [this](TPMDialog&, const std::u16string& key, const std::u16string& name) {
          Note("ReplayNavigation", key, name);
        });
    dialog.SetOnSendMailCard(
        [this](TPMDialog&, const std::u16string& key, const std::u16string& name) {
          Note("SendMailCard", key, name);
        });
  }

  void FillAndShow() {
    // Card groups by key (the page's own with Home and Work, another key with "Old & gone"), then
    // navigation, mail and profile lists, each entry a caption with a flag; calling it again drops
    // any selection, as the refill test shows.
    dialog.FillLists(kPage,
                     {{kPage, {{u"Home", true}, {u"Work", false}}},
                      {u"http://shop.example", {{u"Old & gone", false}}}},
                     {{u"Checkout", false}}, {{u"Support", true}},
                     {{u"Ann", true}, {u"Bob", false}});
    dialog.Show();
  }

  void Note(const char* event, const std::u16string& a, const std::u16string& b = u"",
            const char* c = "", const char* d = "") {
    // Empty arguments still leave their separators, so "SetDefaultCard(key|||);" marks dropping
    // the default with no name.
    trace +=
        std::string(event) + "(" + com::ToUtf8(a) + "|" + com::ToUtf8(b) + "|" + c + "|" + d + ");";
  }

  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope{presenter};
  TPMDialog dialog;
  std::string trace;
};

TEST_F(PMDialogTest, FirstShownBesideTheOwnerOrInsideBelowItsToolbar) {
  TPMDialog fresh;
  testing::ExpectGoldenDump(fresh, "PMDialog.created.txt");
  // The owner at {100, 50, 800, 600} leaves no room on a 1024 by 768 screen.
  FillAndShow();
  // 900 + 330 = 1230 passes 1024 on the right and 100 - 330 is below 0 on the left, so the dialog
  // goes inside the owner's right edge at 900 - 330 = 570.
  EXPECT_EQ(dialog.Bounds(), (TRect{570, 50 + kBrowserToolbarHeight, 330, 278}));
  testing::ExpectGoldenDump(dialog, "PMDialog.shown.txt");
}

TEST(ChooserPlacementTest, StandsBesideTheBrowserNeverOverItsToolbar) {
  const TRect screen{0, 0, 1920, 1080};
  struct Case {
    TRect browser;
    TRect expected;
  };
  // With 330 by 278: right of a browser ending at 1300 fits (1630 <= 1920); one ending at 1920
  // leaves 600 - 330 = 270 on the left; no room either side puts it inside at 1920 - 330 = 1590; a
  // top of 900 would end at 1178, so it is lifted to 1080 - 278 = 802; a browser past both edges
  // still lands at 1590.
  for (const auto& c : std::vector<Case>{
           {{100, 50, 1200, 900}, {1300, 50, 330, 278}},            // room on the right
           {{600, 40, 1320, 900}, {270, 40, 330, 278}},             // on the left
           {{0, 0, 1920, 1080}, {1590, kBrowserToolbarHeight, 330, 278}},  // maximized: inside, below the toolbar
           {{100, 900, 1200, 600}, {1300, 802, 330, 278}},          // kept on the screen
           {{-50, 0, 1990, 1080}, {1590, kBrowserToolbarHeight, 330, 278}},  // wider than the screen
       }) {
    EXPECT_EQ(ChooserBounds(c.browser, 330, 278, screen), c.expected)
        << c.browser.Left << "," << c.browser.Top << " " << c.browser.Width << "x" << c.browser.Height;
  }
}

TEST_F(PMDialogTest, WithoutAKnownOwnerTheDialogStaysWhereItIs) {
  // Owner 0 gives no window to place against, so Show keeps the bounds set just before.
  dialog.SetOwnerWindow(0);
  dialog.SetBounds({5, 6, 330, 278});
  dialog.Show();
  EXPECT_EQ(dialog.Bounds(), (TRect{5, 6, 330, 278}));
}

TEST_F(PMDialogTest, FillActionsRaiseTheirEventAndHide) {
  const std::string page = com::ToUtf8(kPage);
  // On cards BitBtn2 fills and BitBtn3 fills and submits; on navigation and mail rows only BitBtn3
  // acts; on profiles both fill; Enter and a double click act like BitBtn2; with no row chosen
  // nothing happens; BitBtn1, Escape and closing hide without an event.
  struct Case {
    const char* script;
    std::string events;
    bool staysVisible;
  } cases[] = {
      {"choose FormSetListBox \"Home\"\nclick BitBtn2",
       "FillFormCard(" + page + "|Home|fill|empty);", false},
      {"choose FormSetListBox \"Home\"\nuncheck OnlyEmptyCheckBox\nclick BitBtn3",
       "FillFormCard(" + page + "|Home|submit|all);", false},
      {"choose FormSetListBox \"Old & gone\"\nkey Enter",
       "FillFormCard(http://shop.example|Old & gone|fill|empty);", false},
      {"choose FormSetListBox \"Checkout\"\nclick BitBtn2", "", true},
      {"choose FormSetListBox \"Support\"\nkey Enter", "", true},
      {"choose FormSetListBox \"Checkout\"\nclick BitBtn3",
       "ReplayNavigation(" + page + "|Checkout||);", false},
      {"choose FormSetListBox \"Support\"\nclick BitBtn3", "SendMailCard(" + page + "|Support||);",
       false},
      {"choose ProfileListBox \"Bob\"\nclick BitBtn3", "FillFromProfile(Bob|||empty);", false},
      {"choose ProfileListBox \"Bob\"\nuncheck OnlyEmptyCheckBox\nclick BitBtn2",
       "FillFromProfile(Bob|||all);", false},
      {"dblclick FormSetListBox \"Work\"", "FillFormCard(" + page + "|Work|fill|empty);", false},
      {"dblclick FormSetListBox \"Checkout\"", "", true},
      {"dblclick ProfileListBox \"Ann\"", "FillFromProfile(Ann|||empty);", false},
      {"click BitBtn2\nclick BitBtn3", "", true},
      {"choose FormSetListBox \"Home\"\nkey Escape", "", false},
      {"click BitBtn1", "", false},
      {"close", "", false},
  };
  for (const Case& c : cases) {
    trace.clear();
    FillAndShow();
    // Rechecked each round because some cases uncheck it; the "empty" or "all" in trace comes from
    // this box.
    dialog.OnlyEmptyCheckBox.SetChecked(true);
    presenter.Play(c.script);
    EXPECT_EQ(trace, c.events) << c.script;
    EXPECT_EQ(dialog.Visible(), c.staysVisible) << c.script;
    // Hides any dialog a case left visible, so each round's Show starts from the same state.
    dialog.Hide();
  }
}

TEST_F(PMDialogTest, FillHidesEvenWithoutHandlers) {
  // No handlers are set on this dialog, yet filling must still hide it.
  TPMDialog bare;
  bare.FillLists(kPage, {{kPage, {{u"Home", false}}}}, {}, {}, {});
  bare.Show();
  // #0 picks the first row by index rather than by caption.
  presenter.Play("choose FormSetListBox #0\nclick BitBtn2");
  EXPECT_FALSE(bare.Visible());
}

TEST_F(PMDialogTest, EnteringOneListClearsTheOthersSelection) {
  FillAndShow();
  // Choosing a profile clears the card list's selection, and choosing a card again clears the
  // profile's.
  presenter.Play("choose FormSetListBox \"Work\"\nchoose ProfileListBox \"Ann\"");
  EXPECT_EQ(dialog.FormSetListBox.ItemIndex(), -1);
  EXPECT_EQ(dialog.ProfileListBox.ItemIndex(), 0);
  presenter.Play("choose FormSetListBox \"Work\"");
  EXPECT_EQ(dialog.ProfileListBox.ItemIndex(), -1);
}

TEST_F(PMDialogTest, ContextMenusActOnTheSelectedRowAndKeepTheDialogOpen) {
  const std::string page = com::ToUtf8(kPage);
  FillAndShow();
  // "Drop default form card" raises SetDefaultCard with an empty name, and Delete works on cards
  // and navigation rows alike, all while the dialog stays open.
  presenter.Play(
      "choose FormSetListBox \"Work\"\n"
      "menu FormSetListBox \"Set default for active profile\"\n"
      "menu FormSetListBox \"Drop default form card for active profile\"\n"
      "menu FormSetListBox \"Delete\"\n"
      "choose FormSetListBox \"Checkout\"\n"
      "menu FormSetListBox \"Delete\"\n"
      "choose ProfileListBox \"Bob\"\n"
      "menu ProfileListBox \"Set profile as active\"\n");
  EXPECT_EQ(trace, "SetDefaultCard(" + page + "|Work||);SetDefaultCard(" + page +
                       "|||);DeleteRecord(" + page + "|Work||);DeleteRecord(" + page +
                       "|Checkout||);SetActiveProfile(Bob|||);");
  EXPECT_TRUE(dialog.Visible());
  // The second log entry is the popup opened at the fixture's cursor, listing its items with "-"
  // for the separator.
  EXPECT_EQ(presenter.Log()[1],
            "menu PopupMenu1 at 300,200: \"Set default for active profile\" \"Drop default form "
            "card for active profile\" \"-\" \"Delete\"");
}

TEST_F(PMDialogTest, CardsOfAnotherKeyOfferOnlyDelete) {
  FillAndShow();
  // A card saved under another key offers only Delete, and picking an item the menu lacks makes
  // the script throw.
  presenter.Play("choose FormSetListBox \"Old & gone\"\nmenu FormSetListBox \"Delete\"");
  EXPECT_EQ(presenter.Log()[1], "menu PopupMenu1 at 300,200: \"Delete\"");
  EXPECT_THROW(presenter.Play("choose FormSetListBox \"Old & gone\"\n"
                              "menu FormSetListBox \"Set default for active profile\""),
               scripted::EScriptError);
}

TEST_F(PMDialogTest, NoMenuWithoutASelection) {
  FillAndShow();
  // With no row chosen no menu opens, so asking for an item throws and no event is raised.
  EXPECT_THROW(presenter.Play("menu FormSetListBox \"Delete\""), scripted::EScriptError);
  EXPECT_THROW(presenter.Play("menu ProfileListBox \"Set profile as active\""),
               scripted::EScriptError);
  EXPECT_EQ(trace, "");
}

TEST_F(PMDialogTest, RefillingDropsSelectionsAndClearEmptiesBothLists) {
  FillAndShow();
  presenter.Play("choose FormSetListBox \"Work\"");
  // Refilling drops the earlier choice; after ClearLists both lists are empty and BitBtn3 has
  // nothing to act on.
  FillAndShow();
  EXPECT_EQ(dialog.FormSetListBox.ItemIndex(), -1);
  dialog.ClearLists();
  EXPECT_EQ(dialog.FormSetListBox.Items().Count(), 0);
  EXPECT_EQ(dialog.ProfileListBox.Items().Count(), 0);
  presenter.Play("click BitBtn3");
  EXPECT_EQ(trace, "");
}

TEST_F(PMDialogTest, AnErrorInTheAgentIsShownAndTheDialogStays) {
  // The dialog catches the handler's exception and shows it as an error message ending in a full
  // stop, and it stays visible instead of hiding.
  dialog.SetOnFillFromProfile([](TPMDialog&, const std::u16string&, bool) {
    throw std::runtime_error("The manager is not running");
  });
  FillAndShow();
  presenter.Play("choose ProfileListBox \"Ann\"\nclick BitBtn2");
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(presenter.Log().back(), "message error \"The manager is not running.\" -> OK");
}

}  // namespace
}  // namespace pelmora
