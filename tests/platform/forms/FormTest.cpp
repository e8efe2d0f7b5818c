/*
 * Tests form-level keyboard, focus, close and presenter handling. TKeyForm supplies an edit plus a
 * default OK button and a cancel button, so Enter and Escape have buttons to press. Keys go to the
 * active control unless key preview lets the form's OnKeyDown see them first and clear them to
 * zero. Presenters are looked up first for the current thread, through TScopedPresenter, then for
 * the process.
 */
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora::forms {
namespace {

struct TKeyForm : TForm {
  TKeyForm() : TForm("KeyForm") {
    Add<TEdit>("Edit");
    auto& ok = Add<TButton>("OK");
    ok.SetDefault(true);
    // Pressing the default button sets the form's modal result to mrOk.
    ok.SetModalResult(mrOk);
    auto& cancel = Add<TButton>("Cancel");
    cancel.SetCancel(true);
    cancel.SetModalResult(mrCancel);
  }
};

TEST(Form, KeyPreviewSeesKeysFirstAndMayConsumeThem) {
  TKeyForm form;
  form.SetVisible(true);
  auto& edit = *form.Find<TEdit>("Edit");
  form.SetActiveControl(&edit);
  std::string trace;
  form.OnKeyDown = [&](TComponent&, TKey& key, TShiftState) {
    trace += "form;";
    if (key == VK_ESCAPE) key = 0;
  };
  edit.OnKeyDown = [&](TComponent&, TKey&, TShiftState) { trace += "edit;"; };
  form.KeyDown(VK_RETURN);
  EXPECT_EQ(trace, "edit;") << "without preview the form does not see keys";
  EXPECT_EQ(form.ModalResult(), mrOk) << "Enter presses the default button";
  // The reset lets the Escape check below start from mrNone.
  form.SetModalResult(mrNone);
  form.SetKeyPreview(true);
  trace.clear();
  form.KeyDown(VK_ESCAPE);
  EXPECT_EQ(trace, "form;");
  EXPECT_EQ(form.ModalResult(), mrNone) << "the form consumed Escape";
}

TEST(Form, EscapeWithoutCancelButtonDoesNothingAndDisabledButtonsArePassed) {
  TKeyForm form;
  form.SetVisible(true);
  // The only cancel button is disabled, so Escape finds no button to press.
  form.Find<TButton>("Cancel")->SetEnabled(false);
  form.KeyDown(VK_ESCAPE);
  EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST(Form, FocusMovesRaiseExitThenEnter) {
  TForm form("Form");
  auto& a = form.Add<TListBox>("A");
  auto& b = form.Add<TListBox>("B");
  auto& label = form.Add<TLabel>("Label");
  std::string trace;
  a.OnExit = [&](TComponent&) { trace += "exitA;"; };
  b.OnEnter = [&](TComponent&) { trace += "enterB;"; };
  form.SetActiveControl(&a);
  form.SetActiveControl(&b);
  // A label cannot take focus, so this leaves B active and raises no exit on it.
  form.SetActiveControl(&label);
  EXPECT_EQ(trace, "exitA;enterB;");
  EXPECT_EQ(form.ActiveControl(), &b) << "a label takes no focus";
}

TEST(Form, CloseHidesAModelessFormUnlessTheHandlerRefuses) {
  scripted::TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TForm form("Form");
  // caNone refuses the first close, so the form stays shown and no hide is logged.
  TCloseAction answer = TCloseAction::caNone;
  form.OnClose = [&](TComponent&, TCloseAction& action) { action = answer; };
  form.Show();
  form.Close();
  EXPECT_TRUE(form.Visible());
  answer = TCloseAction::caHide;
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(presenter.LogText(), "show Form\nhide Form\n");
}

TEST(Form, ShowModalNeedsAPresenter) {
  TForm form("Form");
  // Without any presenter, ShowModal throws before the form turns visible.
  EXPECT_THROW(form.ShowModal(), EFormsError);
  EXPECT_FALSE(form.Visible());
}

TEST(Form, ThreadPresenterComesBeforeTheProcessPresenter) {
  scripted::TScriptedPresenter process;
  scripted::TScriptedPresenter thread;
  SetProcessPresenter(&process);
  EXPECT_EQ(FindPresenter(), &process);
  {
    TScopedPresenter scope(thread);
    EXPECT_EQ(FindPresenter(), &thread);
  }
  EXPECT_EQ(FindPresenter(), &process);
  // With neither a thread nor a process presenter set, the lookup finds nothing.
  SetProcessPresenter(nullptr);
  EXPECT_EQ(FindPresenter(), nullptr);
}

}  // namespace
}  // namespace pelmora::forms
