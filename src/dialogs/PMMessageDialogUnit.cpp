/*
 * Builds the message window that does not block: a read-only memo in a group box, above two hidden
 * button panels anchored to the bottom right, one holding OK and the other Yes and No. Each button
 * records its result through Answer and closes the form, while Escape closes without recording
 * one. Showing the window resets the result and centres it on its owner. Closing turns a missing
 * result into Cancel and passes it to the close handler.
 */
#include "dialogs/PMMessageDialogUnit.h"

namespace pelmora {

using namespace forms;

namespace {

TPanel& ButtonPanel(TForm& form, const char* name, TRect bounds) {
  auto& panel = form.Add<TPanel>(name);
  panel.SetBounds(bounds);
  panel.SetBevelOuter(TBevel::bvNone);
  panel.SetAnchors(akRight | akBottom);
  // Both panels start hidden, and the caller makes the one it needs visible before showing the
  // form.
  panel.SetVisible(false);
  return panel;
}

TButton& PanelButton(TPanel& panel, const char* name, const char16_t* caption, int left) {
  auto& button = panel.Add<TButton>(name);
  button.SetCaption(caption);
  button.SetBounds({left, 0, 75, 25});
  return button;
}

}  // namespace

TPMMessageDialog::TPMMessageDialog()
    : TForm("PMMessageDialog"),
      GroupBox1(Add<TGroupBox>("GroupBox1")),
      Memo1(GroupBox1.Add<TMemo>("Memo1")),
      OkPanel(ButtonPanel(*this, "OkPanel", {215, 125, 75, 25})),
      OkButton(PanelButton(OkPanel, "OkButton", u"Ok", 0)),
      YesNoPanel(ButtonPanel(*this, "YesNoPanel", {134, 125, 156, 25})),
      YesButton(PanelButton(YesNoPanel, "YesButton", u"Yes", 0)),
      NoButton(PanelButton(YesNoPanel, "NoButton", u"No", 81)) {
  SetCaption(u"Pelmora");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu);
  SetClientSize(298, 158);
  SetKeyPreview(true);

  GroupBox1.SetCaption(u" Information ");
  GroupBox1.SetBounds({8, 4, 282, 113});
  Memo1.SetBounds({8, 16, 266, 89});
  Memo1.SetReadOnly(true);
  Memo1.SetScrollBars(TScrollStyle::ssVertical);
  Memo1.SetColor(clBtnFace);

  OnShow = [this](TComponent& sender) { FormShow(sender); };
  OnClose = [this](TComponent& sender, TCloseAction& action) { FormClose(sender, action); };
  OnKeyDown = [this](TComponent& sender, TKey& key, TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };
  OkButton.OnClick = [this](TComponent&) { Answer(mrOk); };
  YesButton.OnClick = [this](TComponent&) { Answer(mrYes); };
  NoButton.OnClick = [this](TComponent&) { Answer(mrNo); };
}

// The result is stored before Close so that FormClose reports this answer rather than Cancel.
void TPMMessageDialog::Answer(TModalResult result) {
  FResult = result;
  Close();
}

void TPMMessageDialog::FormShow(TComponent&) {
  FResult = mrNone;
  TRect owner;
  // If the owner's screen bounds cannot be read, the window keeps its current position. Otherwise
  // it is centred: an owner at left 100 and 800 wide with a 300-wide dialog gives left 100 + 250 =
  // 350.
  if (!ScreenBoundsOf(OwnerWindow(), owner)) return;
  SetBounds({owner.Left + (owner.Width - Width()) / 2, owner.Top + (owner.Height - Height()) / 2,
             Width(), Height()});
}

void TPMMessageDialog::FormKeyDown(TComponent&, TKey& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  // Zeroing Key stops the Escape press from going further. FResult stays none, so FormClose
  // reports Cancel.
  Key = 0;
  Close();
}

void TPMMessageDialog::FormClose(TComponent&, TCloseAction&) {
  if (FResult == mrNone) FResult = mrCancel;
  CallIfSet(FOnClose, *this, FResult);
}

}  // namespace pelmora
