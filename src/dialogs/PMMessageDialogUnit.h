#pragma once
// The window in which the agent shows information and yes/no questions
// without waiting. The agent fills the memo, the group box caption and
// picks the panel before showing it; closing reports the result.
#include <functional>

#include "platform/forms/Forms.h"

namespace pelmora {

class TPMMessageDialog : public forms::TForm {
 public:
  // Results: OK 1, Cancel 2, Yes 6, No 7, none 0.
  using TCloseHandler = std::function<void(TPMMessageDialog& Sender, forms::TModalResult Result)>;

  TPMMessageDialog();

  void SetOwnerWindow(win::HWND window) { TForm::SetOwnerWindow(window); }
  void SetOnClose(TCloseHandler handler) { FOnClose = std::move(handler); }
  forms::TModalResult Result() const { return FResult; }

  forms::TGroupBox& GroupBox1;
  forms::TMemo& Memo1;
  forms::TPanel& OkPanel;
  forms::TButton& OkButton;
  forms::TPanel& YesNoPanel;
  forms::TButton& YesButton;
  forms::TButton& NoButton;

 private:
  void FormShow(forms::TComponent& Sender);
  void FormClose(forms::TComponent& Sender, forms::TCloseAction& Action);
  void FormKeyDown(forms::TComponent& Sender, forms::TKey& Key, forms::TShiftState Shift);
  void Answer(forms::TModalResult result);

  forms::TModalResult FResult = forms::mrNone;
  TCloseHandler FOnClose;
};

}  // namespace pelmora
