#pragma once
// The presenter of a console session's window: the scripted presenter shows
// the window's dialogs and notices, and the console's `answer` commands are
// the user's acts. A modal dialog or a message box waits for them: the
// window's loop runs meanwhile, so the answers (posted to the window's
// thread) reach it, and the console reads on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora::host {

class TConsolePresenter : public forms::IPresenter {
 public:
  // `say` prints a line of the session.
  explicit TConsolePresenter(std::function<void(const std::string&)> say) : say_(std::move(say)) {}

  // Whether any window's dialog waits for an answer, and how many waits
  // began so far (a command that began one is left waiting).
  static bool AnyWaiting() { return waiting_ > 0; }
  static std::uint64_t WaitsBegun() { return begun_; }

  // On the window's thread: one act of the scripted presenter's language
  // ("click OKButton", "type FormSetNameEdit \"Home\"", ...) against the
  // dialog on top, or "Yes"/"No"/"OK"/"Cancel" for a waiting message box.
  void Answer(const std::string& act);
  // One act of that language against whatever form it names, bands too.
  void Play(const std::string& act);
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
  forms::TPoint CursorPos() override { return scripted_.CursorPos(); }
  void Changed(forms::TComponent& component, const char* property) override;
  void FormDestroyed(forms::TForm& form) override;
  void EndModalRuns() override { closing_ = true; }

 private:
  // Runs the window's loop until `done` holds (or the window closes),
  // counted as waiting.
  void WaitForUser(const std::function<bool()>& done);

  static std::atomic<int> waiting_;
  static std::atomic<std::uint64_t> begun_;
  std::function<void(const std::string&)> say_;
  scripted::TScriptedPresenter scripted_;
  const forms::TMessageBoxRequest* message_ = nullptr;
  std::optional<forms::TModalResult> messageAnswer_;
  // The window closes: nothing waits for the user any more.
  bool closing_ = false;
};

// The console presenter a session window was given.
TConsolePresenter& ConsolePresenterOf(forms::IPresenter& presenter);

}  // namespace pelmora::host
