#pragma once
// The presenter of the desktop: every form as GTK 4 widgets. GTK runs on a
// thread of its own (GtkThread.h); a form is built, changed and read there
// while its window thread waits, and the user's acts travel back as tasks
// posted to the message loop of the thread that showed the form. Modal runs
// and message boxes keep that loop turning until they end, and they block
// only the other forms of the same browser window.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/forms/Form.h"
#include "platform/forms/Presenter.h"
#include "platform/win/MessageLoop.h"
#include "presenters/gtk/GtkThread.h"

namespace pelmora::gtk {

class TFormView;

class TGtkPresenter : public forms::IPresenter {
 public:
  // Opens the display; raises EFormsError when there is none.
  TGtkPresenter();
  ~TGtkPresenter() override;

  // Asked on the GTK thread to move the browser window so that the window
  // manager's frame around it (the window itself when it has no frame) gets
  // the rectangle, to make room for its bar; it must not wait for a window
  // thread.
  using MakeRoom = std::function<void(const forms::TRect& bounds)>;
  // Tells the presenter which X window a browser window handle stands for:
  // the forms embedded in that window (its bands) are docked to the top
  // edge of its frame (Docking.h), the forms it owns are kept above it.
  void BindBrowserWindow(win::HWND window, unsigned long xid, MakeRoom makeRoom = nullptr);
  // The browser window moved or changed its size: its bands follow.
  void BrowserMoved(win::HWND window);

  // The X window showing the form, 0 when it is not shown.
  unsigned long XidOf(forms::TForm& form);
  // The form's widget tree, one widget a line (see TFormView::Describe).
  std::string Describe(forms::TForm& form);
  // Every shown form's controls with their places on the screen, one a
  // line: "place FORM CONTROL X Y WIDTH HEIGHT [disabled]".
  std::string Places();
  // The form's controls whose texts need more room than they have, one a
  // line (see TFormView::Cut); empty when every text shows whole.
  std::string CutControls(forms::TForm& form);
  // Screen rectangle of the control's widget; false when it is not shown.
  bool ControlBounds(forms::TControl& control, forms::TRect& bounds);
  // Whether a popup menu is open over the form.
  bool MenuOpen(forms::TForm& form);
  // On the thread waiting in MessageBox(request): ends the box with `answer`
  // as its button would.
  void AnswerMessageBox(const forms::TMessageBoxRequest& request, forms::TModalResult answer);
  // Runs the task on the GTK thread and waits (tests read widgets with it).
  void OnGtkThread(const std::function<void()>& task) { thread_.Invoke(task); }

  // forms::IPresenter
  void Show(forms::TForm& form) override;
  void Hide(forms::TForm& form) override;
  forms::TModalResult ShowModal(forms::TForm& form) override;
  void Popup(forms::TPopupMenu& menu, forms::TPoint screenPos) override;
  forms::TModalResult MessageBox(const forms::TMessageBoxRequest& request) override;
  bool WindowBounds(win::HWND window, forms::TRect& bounds) override;
  forms::TPoint CursorPos() override;
  void Changed(forms::TComponent& component, const char* property) override;
  void FormDestroyed(forms::TForm& form) override;
  void EndModalRuns() override;

 private:
  struct TShown;
  struct TBrowser {
    unsigned long Xid = 0;
    MakeRoom Room;
    // The room asked for and not yet seen made; not asked again until then.
    bool Asked = false;
  };
  TShown* Find(forms::TForm& form);
  // Places a band's bar so that it covers nothing of its browser window.
  void Dock(TShown& shown, TBrowser& browser);
  unsigned long BrowserXid(win::HWND window) const;
  // Docks the shown form to its browser window, or keeps it above its owner.
  void Attach(TShown& shown);
  win::TMessageLoop& LoopOrThrow();
  // Blocks (or frees again) the forms of the browser window but one.
  void SetOthersSensitive(win::HWND owner, const forms::TForm* except, bool sensitive);

  TGtkThread thread_;
  // Touched on window threads only while the GTK thread is not using it.
  std::map<forms::TForm*, std::unique_ptr<TShown>> shown_;
  std::map<win::HWND, TBrowser> browsers_;
  // The answers of the message boxes waiting on window threads.
  std::mutex messagesLock_;
  std::map<const forms::TMessageBoxRequest*, std::shared_ptr<forms::TModalResult>> messages_;
};

}  // namespace pelmora::gtk
