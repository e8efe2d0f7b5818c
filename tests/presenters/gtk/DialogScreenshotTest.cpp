// Each dialog on a real desktop: its window is saved as a PNG picture in
// the build tree (tests/presenters/gtk/screenshots) for a reviewer to look
// at, and what can be checked without pixels is checked on the widgets.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/AdvertisingStream.h"
#include "dialogs/EmbeddedBannerUnit.h"
#include "dialogs/EnterPaswordUnit.h"
#include "dialogs/PMDialogUnit.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "dialogs/PMSettingsDlgUnit.h"
#include "dialogs/ProfileBindFieldUnit.h"
#include "dialogs/StoreDialogUnit.h"
#include "presenters/gtk/GtkDesktop.h"
#include "toolbar/BtnHintFormUnit.h"

namespace pelmora {
namespace {

using namespace forms;
using ::testing::HasSubstr;
using ::testing::Not;

// Every dialog at the desktop's text scale and at half as large again
// (as a user's larger-text setting makes it).
class DialogScreenshot : public test::GtkPresenterTest,
                         public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    test::GtkPresenterTest::SetUp();
    // When the base SetUp has skipped the test, no scale is set.
    if (!IsSkipped()) SetTextScale(GetParam());
  }
  void TearDown() override {
    // The scale goes back to 1 so that it does not carry over into later tests; without a
    // presenter there is nothing to reset.
    if (presenter) SetTextScale(1.0);
    test::GtkPresenterTest::TearDown();
  }
  // Saves the picture (named for the scale) and answers the widget tree of
  // the form; no text of the form may be cut.
  std::string Capture(TForm& form, const std::string& name, bool wholeScreen = false) {
    // Only 1.0 and 1.5 are instantiated, so a picture is named, for example, fill-chooser-1.5x.
    std::string scale = GetParam() == 1.0 ? "1x" : "1.5x";
    std::filesystem::path file = Shot(form, name + "-" + scale, wholeScreen);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // A file under 1000 bytes counts as an empty or failed picture, and the tree is printed to
    // help tell why.
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file << "\n" << Tree(form);
    // CutControls answers the empty string when no control's text is cut; otherwise its answer is
    // printed with the tree.
    EXPECT_EQ(presenter->CutControls(form), "") << name << " at " << scale << "\n" << Tree(form);
    return Tree(form);
  }
  // Captures the modal form into `tree` once it is on screen, then closes it.
  void CaptureWhileModal(TForm& form, const std::string& name, std::string& tree) {
    // name is copied because CaptureWhileModal returns before the task runs; form and tree belong
    // to the test and live until it ends.
    WhileModal([this, &form, name, &tree] {
      tree = Capture(form, name);
      // Closing ends the modal run, so the Execute call the test makes next returns.
      form.Close();
    });
  }
};

TEST_P(DialogScreenshot, FillChooserWithCardsAndItsMenu) {
  TPMDialog dialog;
  const std::u16string page = u"http://shop.example/cart";
  dialog.FillLists(page,
                   {{page, {{u"Home address", true}, {u"Work", false}}},
                    {u"http://shop.example", {{u"Old & gone", false}}}},
                   {{u"Checkout", false}}, {{u"Support", true}}, {{u"Ann", true}, {u"Bob", false}});
  dialog.Show();
  Settle();
  std::string tree = Capture(dialog, "fill-chooser");
  EXPECT_THAT(tree, HasSubstr("\"Pelmora\""));
  EXPECT_THAT(tree, HasSubstr("GtkScrolledWindow FormSetListBox"));
  EXPECT_THAT(tree, HasSubstr("GtkCheckButton OnlyEmptyCheckBox \"Fill only empty fields\""));
  EXPECT_THAT(tree, HasSubstr("GtkButton BitBtn3 \"Fill & submit\""));
  TRect bounds;
  ASSERT_TRUE(presenter->ControlBounds(dialog.FormSetListBox, bounds));
  // The cards fill the width the dialog leaves them (less the frame).
  EXPECT_GE(bounds.Width, dialog.Width() - 4);

  // A click chooses the second card; a right click opens its menu.
  TRect list;
  ASSERT_TRUE(presenter->ControlBounds(dialog.FormSetListBox, list));
  // A point 24 pixels below the list's top and 40 in from its left is expected to fall in the
  // second card, as the check for index 1 shows.
  desktop->Click(list.Left + 40, list.Top + 16 + 8);
  // RunUntil keeps the test's loop turning so the click is handled; after 5 s it gives up and the
  // EXPECT below reports the failure.
  loop.RunUntil([&] { return dialog.FormSetListBox.ItemIndex() == 1; }, std::chrono::seconds(5));
  EXPECT_EQ(dialog.FormSetListBox.ItemIndex(), 1);
  desktop->Click(list.Left + 40, list.Top + 16 + 8, 3);
  loop.RunUntil([&] { return presenter->MenuOpen(dialog); }, std::chrono::seconds(5));
  EXPECT_TRUE(presenter->MenuOpen(dialog));
  Settle(std::chrono::milliseconds(300));
  // wholeScreen is set so the picture holds the open menu as well as the dialog.
  Capture(dialog, "fill-chooser-menu", true);
  // Escape closes the menu, and the check after the pause confirms it.
  desktop->Key("Escape");
  Settle(std::chrono::milliseconds(200));
  EXPECT_FALSE(presenter->MenuOpen(dialog));
}

TEST_P(DialogScreenshot, StoreDialog) {
  TPMStoreDialog dialog;
  std::string tree;
  CaptureWhileModal(dialog, "store-dialog", tree);
  std::int32_t mode = TPMStoreDialog::dmActive;
  std::int16_t onlyEmpty = 0;
  std::u16string name = u"New card", profile = u"Ann";
  // ExecuteWithOption stays in the dialog's modal run until the capture task closes it; closing
  // the dialog makes it answer false.
  EXPECT_FALSE(dialog.ExecuteWithOption(u"Store form card", u"1=Home\r\n0=Work", mode, onlyEmpty,
                                        name, profile, u"Ann\r\nBob"));
  EXPECT_THAT(tree, HasSubstr("GtkEntry FormSetNameEdit \"New card\""));
  EXPECT_THAT(tree, HasSubstr("GtkCheckButton FillOnlyEmptyCheckBox \"Fill only empty forms\""));
  EXPECT_THAT(tree, HasSubstr("GtkDropDown ProfileComboBox"));
  // Some control of the dialog has the keyboard focus when it opens.
  EXPECT_THAT(tree, HasSubstr("focused"));
}

TEST_P(DialogScreenshot, BindDialog) {
  TProfileBindFieldForm dialog;
  std::string tree;
  CaptureWhileModal(dialog, "bind-dialog", tree);
  dialog.SetPreselection("Address", "City");
  // Execute answers the empty string when the dialog is closed without a choice.
  EXPECT_EQ(dialog.Execute({{"Name", "First name", "Last name"}, {"Address", "Street", "City"}}),
            "");
  EXPECT_THAT(tree, HasSubstr("GtkDropDown GroupsComboBox"));
  EXPECT_THAT(tree, HasSubstr("GtkScrolledWindow TextListBox"));
}

TEST_P(DialogScreenshot, Options) {
  TPMSettingsDialog dialog;
  std::string tree;
  CaptureWhileModal(dialog, "options", tree);
  TSettingsRecord settings{1, 0, 1, 0, 0, 1, 1};
  bool setAsDefault = false;
  // Closing the dialog instead of pressing OK makes Execute answer false.
  EXPECT_FALSE(dialog.Execute(settings, setAsDefault));
  EXPECT_THAT(tree, HasSubstr("\"Pelmora settings\""));
  EXPECT_THAT(tree, HasSubstr("\"Set as default\""));
  EXPECT_THAT(tree, HasSubstr("GtkButton Button1 \"OK\""));
}

TEST_P(DialogScreenshot, MessageWithYesAndNo) {
  TPMMessageDialog dialog;
  dialog.Memo1.SetText(u"Store the form you filled in?\r\nIt has 4 fields.");
  // Only the Yes/No panel is shown, and the tree lists the hidden OK panel as 0x0.
  dialog.OkPanel.SetVisible(false);
  dialog.YesNoPanel.SetVisible(true);
  dialog.GroupBox1.SetCaption(u" Confirmation ");
  dialog.Show();
  Settle();
  std::string tree = Capture(dialog, "message");
  EXPECT_THAT(tree, HasSubstr("GtkOverlay GroupBox1 \" Confirmation \""));
  EXPECT_THAT(tree, HasSubstr("GtkButton YesButton"));
  EXPECT_THAT(tree, HasSubstr("OkPanel 0x0 hidden"));
  dialog.Hide();
}

TEST_P(DialogScreenshot, PasswordPrompt) {
  TEnterPasswordForm dialog;
  std::string tree;
  CaptureWhileModal(dialog, "password-prompt", tree);
  // Closing the prompt makes ShowModal answer mrCancel.
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_THAT(tree, HasSubstr("\"Enter password\""));
  EXPECT_THAT(tree, HasSubstr("GtkLabel Label1 \"Password:\""));
  EXPECT_THAT(tree, HasSubstr("GtkEntry PasswordEdit"));
}

TEST_P(DialogScreenshot, HintPopup) {
  TBtnHintForm hint;
  hint.HintLabel.SetCaption(u"Fill this form with your default card");
  hint.SetBounds({200, 150, hint.Width(), hint.Height()});
  hint.Show();
  Settle();
  std::string tree = Capture(hint, "hint-popup");
  EXPECT_THAT(tree, HasSubstr("GtkLabel HintLabel \"Fill this form with your default card\""));
  TRect bounds;
  ASSERT_TRUE(presenter->ControlBounds(hint, bounds));
  // The bounds read back must be the 200,150 that were set, so the hint was shown where it was
  // placed.
  EXPECT_EQ(bounds.Left, 200);
  EXPECT_EQ(bounds.Top, 150);
  hint.Hide();
}

TEST_P(DialogScreenshot, BannerWithAnimatedGif) {
  TForm host("HostForm");
  host.SetCaption(u"Banner host");
  host.SetClientSize(620, 200);
  // A banner-sized animated GIF, made for the picture a reviewer looks at.
  std::filesystem::path made =
      std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" / "gtk" / "banner.gif";
  // ImageMagick draws two 620x68 frames of 50 hundredths of a second each and loops them without
  // end. The file is written into the build tree, next to the screenshots.
  ASSERT_EQ(desktop->Run("convert -size 620x68 -delay 50 -pointsize 28 xc:'#1a5fb4' -fill white "
                         "-annotate +20+45 'Pelmora fills your forms' \\( -size 620x68 "
                         "xc:'#e66100' -fill white -annotate +20+45 'Second frame' \\) "
                         "-loop 0 '" +
                         made.string() + "'"),
            0);
  std::ifstream in(made, std::ios::binary);
  // The whole file is read as bytes to serve as the banner's content.
  std::vector<std::uint8_t> gif{std::istreambuf_iterator<char>(in), {}};
  TEmbeddedBannerForm& banner = AttachBanner(
      host, 620, 68, [](const std::string&) {},
      [&gif](const AdvertisingRequest&, TAdvertisingOutputData& reply) {
        // The reply is written to a stream and read back, so the banner gets content that has
        // passed through the reply format.
        TAdvertisingOutputData sent;
        sent.Content.Write(gif);
        sent.Hint = "https://example.org/offer";
        TMemoryStream wire;
        WriteAdvertisingReply(wire, sent);
        wire.SetPosition(0);
        return ReadAdvertisingReply(wire, reply);
      },
      TAlign::alTop);
  host.Show();
  Settle();
  // ContentError is empty when the GIF was taken as the banner's content.
  EXPECT_EQ(banner.ContentError(), "");
  std::string tree = Capture(host, "banner");
  EXPECT_THAT(tree, HasSubstr("BannerImage")) << tree;
  // A BannerImage listed as 0x0 would mean the image was given no room.
  EXPECT_THAT(tree, Not(HasSubstr("BannerImage 0x0")));
  host.Hide();
}

// The name generator gives each case a readable suffix: Normal for 1.0 and Larger for 1.5.
INSTANTIATE_TEST_SUITE_P(TextScales, DialogScreenshot, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Normal" : "Larger"; });

}  // namespace
}  // namespace pelmora
