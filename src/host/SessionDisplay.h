#pragma once
// What shows a session window's forms on a desktop (the GTK presenter):
// a presenter whose message boxes the session can also answer, as the
// console's `answer` does and as the end of the session does.
#include "platform/forms/Presenter.h"

namespace pelmora::host {

class ISessionDisplay : public forms::IPresenter {
 public:
  // On the thread waiting in MessageBox(request): ends that box with `answer`
  // as if its button had been pressed.
  virtual void AnswerMessage(const forms::TMessageBoxRequest& request,
                             forms::TModalResult answer) = 0;
};

}  // namespace pelmora::host
