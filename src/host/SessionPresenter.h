#pragma once
// The presenter of a session window. The scripted presenter keeps what the
// window shows (dialogs, notices, bands) and plays the console's acts
// (`answer`, `action`) against it, so that the commands work the same
// whatever shows the forms: on the console alone, the modal runs and message
// boxes wait for those acts; on a desktop, a display (the GTK presenter)
// shows every form too, and the user's clicks there and the console's acts
// end the same waits. A wait runs the window's loop, so answers (posted to
// the window's thread) reach it and the console reads on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/SessionDisplay.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora::host {

class TSessionPresenter : public forms::IPresenter {
 public:
  // `say` prints a line of the session; `display`, when given, shows the forms.
  explicit TSessionPresenter(std::function<void(const std::string&)> say,
                             std::unique_ptr<ISessionDisplay> display = nullptr);
  ~TSessionPresenter() override;

  // Whether any window's dialog waits for an answer, and how many waits
  // began so far (a command that began one is left waiting).
  static bool AnyWaiting() { return waitingAnywhere_ > 0; }
  static std::uint64_t WaitsBegun() { return begun_; }
  // Whether this window's dialog waits (read from any thread).
  bool Waiting() const { return waiting_ > 0; }

  // On the window's thread: one act of the scripted presenter's language
  // ("click OKButton", "type FormSetNameEdit \"Home\"", ...) against the
  // dialog on top, or "Yes"/"No"/"OK"/"Cancel" for a waiting message box.
  void Answer(const std::string& act);
  // One act of that language against whatever form it names, bands too.
  void Play(const std::string& act);
  // On the window's thread: closes every waiting dialog as Cancel and ends
  // a waiting message box by its Cancel button (else No, else OK).
  void CancelWaits();
  // The forms on screen, as the scripted presenter dumps them.
  std::string Dump();
  // The shown forms docked in a window of the browser (its bands).
  std::vector<forms::TForm*> DockedForms() const;

  void Show(forms::TForm& form) override;
  void Hide(forms::TForm& form) override;
  forms::TModalResult ShowModal(forms::TForm& form) override;
  void Popup(forms::TPopupMenu& menu, forms::TPoint screenPos) override;
  forms::TModalResult MessageBox(const forms::TMessageBoxRequest& request) override;
  bool WindowBounds(win::HWND window, forms::TRect& bounds) override;
  forms::TPoint CursorPos() override;
  void Changed(forms::TComponent& component, const char* property) override;
  void FormDestroyed(forms::TForm& form) override;
  // The window closes: every wait ends as Cancel, and later dialogs are
  // answered Cancel at once.
  void EndModalRuns() override;

 private:
  // Runs `wait` counted as waiting for the user.
  template <class Wait>
  auto Counted(Wait wait);
  // Runs the window's loop until `done` holds.
  static void RunLoopUntil(const std::function<bool()>& done);
  void EndMessage(forms::TModalResult answer);

  static std::atomic<int> waitingAnywhere_;
  static std::atomic<std::uint64_t> begun_;
  std::atomic<int> waiting_{0};
  std::function<void(const std::string&)> say_;
  std::unique_ptr<ISessionDisplay> display_;
  scripted::TScriptedPresenter scripted_;
  std::vector<forms::TForm*> modal_;
  const forms::TMessageBoxRequest* message_ = nullptr;
  std::optional<forms::TModalResult> messageAnswer_;
  // The window closes: nothing waits for the user any more.
  bool closing_ = false;
};

}  // namespace pelmora::host
