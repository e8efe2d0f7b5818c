// The user's acts on real widgets reach the forms on their window thread,
// and what the forms change shows in the widgets.
#include <gmock/gmock.h>

#include <thread>

#include "dialogs/EnterPaswordUnit.h"
#include "presenters/gtk/GtkDesktop.h"

namespace pelmora {
namespace {

using namespace forms;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds nothing to GtkPresenterTest; it only names this suite.
class GtkInteraction : public test::GtkPresenterTest {};

TEST_F(GtkInteraction, MouseClickReachesTheHandlerOnTheWindowThread) {
  TForm form("ClickForm");
  form.SetCaption(u"Click test");
  form.SetClientSize(300, 120);
  auto& button = form.Add<TButton>("PressButton");
  button.SetCaption(u"&Press");
  button.SetBounds({20, 20, 120, 34});
  auto& box = form.Add<TCheckBox>("OptionBox");
  box.SetCaption(u"Option");
  box.SetBounds({20, 70, 120, 24});
  std::thread::id clickedOn;
  int clicks = 0;
  // The handler records its thread and count, and its caption change is checked later in the tree.
  button.OnClick = [&](TComponent&) {
    clickedOn = std::this_thread::get_id();
    ++clicks;
    button.SetCaption(u"Pressed");
  };
  form.Show();
  Settle();
  // The caption's ampersand shows as an underscore in the widget's label.
  EXPECT_THAT(Tree(form), HasSubstr("GtkButton PressButton \"_Press\""));
  ClickOn(button);
  ClickOn(box);
  // Both clicks arrive through the desktop asynchronously, so the loop runs until the handler has
  // run and the box is checked, up to 5 s.
  loop.RunUntil([&] { return clicks > 0 && box.Checked(); }, std::chrono::seconds(5));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickedOn, std::this_thread::get_id());
  EXPECT_TRUE(box.Checked());
  Settle(std::chrono::milliseconds(200));
  std::string tree = Tree(form);
  EXPECT_THAT(tree, HasSubstr("GtkButton PressButton \"Pressed\""));
  EXPECT_THAT(tree, HasSubstr("GtkCheckButton OptionBox \"Option\" [x]"));
  // The form's own change shows in the widget, without a click.
  box.SetChecked(false);
  // This is read without Settle, so the change is expected in the widget tree at once.
  EXPECT_THAT(Tree(form), HasSubstr("GtkCheckButton OptionBox \"Option\" [ ]"));
  form.Hide();
}

TEST_F(GtkInteraction, ModalFormBlocksOnlyTheFormsOfItsBrowserWindow) {
  TForm sameBrowser("SameBrowser"), otherBrowser("OtherBrowser"), modal("ModalForm");
  for (TForm* form : {&sameBrowser, &otherBrowser, &modal}) form->SetClientSize(200, 80);
  sameBrowser.SetOwnerWindow(1);
  modal.SetOwnerWindow(1);
  otherBrowser.SetOwnerWindow(2);
  sameBrowser.Show();
  otherBrowser.Show();
  std::string same, other;
  // Owner window 1 has both sameBrowser and modal, and owner window 2 only otherBrowser. The
  // callback reads both trees while the modal run is on, then ends it with mrOk.
  WhileModal([&] {
    same = Tree(sameBrowser);
    other = Tree(otherBrowser);
    modal.SetModalResult(mrOk);
  });
  EXPECT_EQ(modal.ShowModal(), mrOk);
  EXPECT_THAT(same, HasSubstr("blocked"));
  EXPECT_THAT(other, Not(HasSubstr("blocked")));
  EXPECT_THAT(Tree(sameBrowser), Not(HasSubstr("blocked"))) << "free again after the run";
  sameBrowser.Hide();
  otherBrowser.Hide();
}

TEST_F(GtkInteraction, TypedPasswordIsGoneFromTheWidgetOnceRead) {
  TEnterPasswordForm dialog;
  std::string whileTyped;
  WhileModal([&] {
    // Types into the focused password edit, waits until the form holds the text and captures the
    // tree, then Return ends the dialog with mrOk.
    desktop->Type("open sesame");
    loop.RunUntil([&] { return dialog.PasswordEdit.Text() == u"open sesame"; },
                  std::chrono::seconds(5));
    whileTyped = Tree(dialog);
    desktop->Key("Return");
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  // Eleven asterisks, one for each character of "open sesame".
  EXPECT_THAT(whileTyped, HasSubstr("PasswordEdit \"***********\""));
  EXPECT_THAT(whileTyped, HasSubstr("focused"));
  TSecretText password = dialog.TakePassword();
  EXPECT_EQ(password.View(), u"open sesame");
  EXPECT_THAT(Tree(dialog), Not(HasSubstr("sesame")));
}

}  // namespace
}  // namespace pelmora
