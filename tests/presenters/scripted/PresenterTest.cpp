/*
 * Tests drive a scripted presenter against one sample form. Play runs acts at once on the forms
 * already shown, while Queue keeps acts for a later modal run or message box to take. The outcome
 * is read back from DumpForm's text of the form, from the presenter's log and from RanOut. Each
 * test other than the last makes its presenter current for its own scope before building the form.
 */
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "presenters/scripted/FormDump.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora::scripted {
namespace {

using namespace forms;

// A small form with one of each kind of act target.
struct TSampleForm : TForm {
  // The form gives each act kind a target: an edit to type into, an owner-drawn list to choose
  // from and open a menu on, and a default OK button whose modal result is mrOk.
  TSampleForm() : TForm("Sample") {
    SetCaption(u"Sample");
    SetClientSize(200, 100);
    auto& name = Add<TEdit>("NameEdit");
    name.SetBounds({8, 8, 120, 21});
    auto& list = Add<TListBox>("List");
    list.SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    list.SetItemHeight(16);
    list.AddItem(u"first", 0);
    list.AddItem(u"second", 1);
    list.OnDrawItem = [](TControl& control, int index, TCanvas& canvas, TRect rect,
                         TOwnerDrawState) {
      auto& self = static_cast<TListBox&>(control);
      // Item data sets the font: "second" is added with data 1, so the dump below marks that row
      // bold and leaves "first" (data 0) plain.
      if (self.Items()[index].Data) canvas.Font.Style = fsBold;
      canvas.TextOut(rect.Left + 2, rect.Top, self.Items()[index].Text);
    };
    auto& menu = AddComponent<TPopupMenu>("Menu");
    // The menu is rebuilt on every popup and only while a row is selected; with ItemIndex below 0
    // it returns without popping up and leaves handled false. Rename stores the selected row's
    // text in picked.
    list.OnContextPopup = [this, &list, &menu](TComponent&, TPoint at, bool& handled) {
      if (list.ItemIndex() < 0) return;
      menu.Clear();
      menu.Add(u"Rename",
               [this, &list](TComponent&) { picked = list.Items()[list.ItemIndex()].Text; });
      menu.Add(u"-");
      menu.Popup(at);
      handled = true;
    };
    auto& ok = Add<TButton>("OKButton");
    ok.SetCaption(u"OK");
    ok.SetDefault(true);
    ok.SetModalResult(mrOk);
  }
  std::u16string picked;
};

// After typing and choosing, the dump shows the edit's text, the list as focused with index=1, and
// "> " in front of the chosen row.
TEST(ScriptedPresenter, DumpShowsStateAndOwnerDrawnRows) {
  TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TSampleForm form;
  form.Show();
  presenter.Play("type NameEdit \"Ann\"\nchoose List \"second\"");
  EXPECT_EQ(DumpForm(form),
            "Sample: form \"Sample\" at 0,0 200x100 client border=sizeable system-menu minimize "
            "maximize visible\n"
            "  NameEdit: edit at 8,8 120x21 text=\"Ann\"\n"
            "  List: listbox focused owner-drawn row-height=16 index=1\n"
            "      0: \"first\"\n"
            "    > 1: \"second\" bold\n"
            "  OKButton: button \"OK\" default result=OK\n"
            "  Menu: menu\n");
}

// The modal run plays the queue in order: select row 0, pick Rename from the list's menu (so
// picked becomes "first"), then Enter presses the default OK button, which ends the run with mrOk
// and hides the form. RanOut stays false because a result came before the acts were used up.
TEST(ScriptedPresenter, ModalRunPlaysQueuedActsUntilAResult) {
  TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TSampleForm form;
  presenter.Queue("choose List #0\nmenu List \"Rename\"\nkey Enter\n");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.picked, u"first");
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(presenter.RanOut());
  EXPECT_EQ(presenter.LogText(),
            "modal Sample\n"
            "menu Menu at 0,0: \"Rename\" \"-\"\n"
            "pick \"Rename\"\n"
            "modal Sample -> OK\n"
            "hide Sample\n");
}

// With nothing queued the run ends as a close box would end it: mrCancel, OnClose called exactly
// once, and RanOut true.
TEST(ScriptedPresenter, ModalRunWithoutActsEndsAsByTheCloseBox) {
  TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TSampleForm form;
  int closes = 0;
  form.OnClose = [&](TComponent&, TCloseAction&) { ++closes; };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(presenter.RanOut());
  EXPECT_EQ(closes, 1);
}

// Each act names something absent or unfit, such as a disabled button, an unknown control or key,
// a text not in the list, or a menu, answer or pick with nothing to act on. Every one must throw
// EScriptError.
TEST(ScriptedPresenter, ActsThatCannotHappenFailLoudly) {
  TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TSampleForm form;
  EXPECT_THROW(presenter.Play("click OKButton"), EScriptError) << "no form is shown";
  form.Show();
  form.Find<TButton>("OKButton")->SetEnabled(false);
  for (const char* act :
       {"click OKButton", "click Nothing", "menu List \"Rename\"", "choose List \"third\"",
        "type List \"x\"", "pick \"Rename\"", "answer Yes", "click Other.OKButton", "key Sideways"})
    EXPECT_THROW(presenter.Play(act), EScriptError) << act;
}

// The queued "answer No" is taken by the first box only; the second box has no answer queued and
// takes its first button, Yes. Cancel is not a button of an OK-only box, so that answer throws,
// and the log keeps the answered box's line.
TEST(ScriptedPresenter, MessageBoxesTakeScriptedAnswersOrTheirFirstButton) {
  TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  presenter.Queue("answer No");
  EXPECT_EQ(MessageDlg(u"Delete?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo), mrNo);
  EXPECT_EQ(MessageDlg(u"Delete?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo), mrYes);
  presenter.Queue("answer Cancel");
  EXPECT_THROW(MessageDlg(u"Saved", TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK),
               EScriptError);
  EXPECT_EQ(presenter.Log()[0], "message confirmation \"Delete?\" -> No");
}

// The dump shows one mask character for each typed one, so seven letters give seven stars, and the
// typed text never reaches the dump or the log.
TEST(ScriptedPresenter, PasswordsAreMaskedInDumps) {
  TScriptedPresenter presenter;
  TScopedPresenter scope(presenter);
  TSampleForm form;
  form.Find<TEdit>("NameEdit")->SetPasswordChar(u'*');
  form.Show();
  presenter.Play("type NameEdit \"hunter2\"");
  std::string dump = DumpForm(form);
  EXPECT_NE(dump.find("text=\"*******\" password"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("hunter2"), std::string::npos);
  EXPECT_EQ(presenter.LogText().find("hunter2"), std::string::npos);
}

// Bounds are known only for handles given to SetWindowBounds; handle 8 was never given, so the
// lookup fails. This test needs no current presenter.
TEST(ScriptedPresenter, WindowPlacesAreKnownOnlyWhenGiven) {
  TScriptedPresenter presenter;
  presenter.SetWindowBounds(7, {100, 50, 800, 600});
  TRect bounds;
  EXPECT_TRUE(presenter.WindowBounds(7, bounds));
  EXPECT_EQ(bounds, (TRect{100, 50, 800, 600}));
  EXPECT_FALSE(presenter.WindowBounds(8, bounds));
}

}  // namespace
}  // namespace pelmora::scripted
