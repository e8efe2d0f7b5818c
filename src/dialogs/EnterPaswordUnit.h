#pragma once
// The prompt for the password of the manager's data. The typed text stays
// in the password edit only (shown as "*"), and leaves it through
// TakePassword, which wipes every copy on the way.
#include "platform/forms/Forms.h"

namespace pelmora {

class TEnterPasswordForm : public forms::TForm {
 public:
  TEnterPasswordForm();

  // The typed password without surrounding blanks; the edit is empty
  // afterwards. An empty answer means no login.
  forms::TSecretText TakePassword();

  forms::TImage& Image1;
  forms::TLabel& Label1;
  forms::TEdit& PasswordEdit;
  forms::TButton& OKButton;
  forms::TButton& CancelButton;

 private:
  // A cancelled prompt forgets what was typed.
  void FormHide(forms::TComponent& Sender);
};

}  // namespace pelmora
