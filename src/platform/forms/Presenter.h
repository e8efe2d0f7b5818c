#pragma once
// A presenter puts forms in front of a user and hands the user's acts back
// to them. The system never includes a presenter: it reaches the one that
// the host (or a test) registered for the process or for the calling
// window thread.
#include <string>

#include "platform/forms/Types.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::forms {

class TComponent;
class TForm;
class TPopupMenu;

enum class TMsgDlgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };
enum class TMsgDlgType { mtInformation, mtConfirmation, mtWarning, mtError };

struct TMessageBoxRequest {
  win::HWND Owner = 0;
  std::u16string Text;
  std::u16string Caption;
  TMsgDlgButtons Buttons = TMsgDlgButtons::mbOK;
  TMsgDlgType Type = TMsgDlgType::mtInformation;
};

// The answer of a message box closed without a choice: Cancel where it is
// offered, else No or OK.
TModalResult DismissedAnswer(TMsgDlgButtons buttons);

class IPresenter {
 public:
  virtual ~IPresenter() = default;

  // Makes the form visible without waiting.
  virtual void Show(TForm& form) = 0;
  virtual void Hide(TForm& form) = 0;
  // Shows the form and delivers the user's acts until its modal result is
  // set; then answers that result. The form hides itself afterwards.
  virtual TModalResult ShowModal(TForm& form) = 0;
  // Opens the menu at a screen position; the user may pick one of its items.
  virtual void Popup(TPopupMenu& menu, TPoint screenPos) = 0;
  // Asks the user; answers mrOK, mrCancel, mrYes or mrNo.
  virtual TModalResult MessageBox(const TMessageBoxRequest& request) = 0;
  // Screen rectangle of a browser window; false when the handle names none.
  virtual bool WindowBounds(win::HWND window, TRect& bounds) = 0;
  // The mouse pointer, screen coordinates.
  virtual TPoint CursorPos() = 0;
  // State of a component of a form that this presenter showed has changed.
  virtual void Changed(TComponent& component, const char* property) = 0;
  // The form is going away; forget it.
  virtual void FormDestroyed(TForm& form) = 0;
  // The windows of the calling thread are closing: every modal run and
  // message box waiting on this thread ends as cancelled, and those opened
  // there later answer Cancel at once.
  virtual void EndModalRuns() = 0;
};

// Registration. A presenter registered for the calling thread comes before
// the process-wide one. Registration does not take ownership.
void SetProcessPresenter(IPresenter* presenter);
void SetThreadPresenter(IPresenter* presenter);
// The presenter for the calling thread, or null.
IPresenter* FindPresenter();
// Same, raising EFormsError when none is registered.
IPresenter& CurrentPresenter();

// Registers a presenter for the calling thread for its own lifetime.
class TScopedPresenter {
 public:
  explicit TScopedPresenter(IPresenter& presenter);
  ~TScopedPresenter();
  TScopedPresenter(const TScopedPresenter&) = delete;
  TScopedPresenter& operator=(const TScopedPresenter&) = delete;

 private:
  IPresenter* previous_;
};

// The screen rectangle of a browser window as the current presenter knows
// it; false without a presenter or for a handle it does not know.
bool ScreenBoundsOf(win::HWND window, TRect& bounds);

// A message box through the current presenter.
TModalResult MessageDlg(const std::u16string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        win::HWND owner = 0);

}  // namespace pelmora::forms
