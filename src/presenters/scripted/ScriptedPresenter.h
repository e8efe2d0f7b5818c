#pragma once
// The presenter of tests and headless runs. It keeps what is shown (the
// forms on screen, a log of shows, hides, modal runs, menus and message
// boxes) and plays the user's acts from a script (Script.h): at once with
// Play, or queued for the modal runs and message boxes to come. A modal run
// whose script runs out is closed as by its close box and logged.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/Presenter.h"
#include "presenters/scripted/Script.h"

namespace pelmora::scripted {

class TScriptedPresenter : public forms::IPresenter {
 public:
  TScriptedPresenter() = default;
  ~TScriptedPresenter() override;

  // Plays the acts now, in order, each against its form.
  void Play(const std::string& script);
  // Keeps the acts for the modal runs and message boxes that follow.
  void Queue(const std::string& script);
  std::size_t QueuedSteps() const { return queue_.size(); }
  // True once a modal run ended because no act was left.
  bool RanOut() const { return ranOut_; }

  // Shows, hides, modal runs, menus, picks and message boxes, one a line.
  const std::vector<std::string>& Log() const { return log_; }
  std::string LogText() const;
  void ClearLog() { log_.clear(); }

  // Visible forms, the most recently shown last; the form on top.
  const std::vector<forms::TForm*>& Shown() const { return shown_; }
  forms::TForm* TopForm() const;
  // The menu the user opened and has not closed yet, or null.
  forms::TPopupMenu* OpenMenu() const { return openMenu_; }

  // The screen places of browser windows, for forms placed against them.
  void SetWindowBounds(win::HWND window, forms::TRect bounds);
  void SetCursorPos(forms::TPoint pos) { cursor_ = pos; }

  // forms::IPresenter
  void Show(forms::TForm& form) override;
  void Hide(forms::TForm& form) override;
  forms::TModalResult ShowModal(forms::TForm& form) override;
  void Popup(forms::TPopupMenu& menu, forms::TPoint screenPos) override;
  forms::TModalResult MessageBox(const forms::TMessageBoxRequest& request) override;
  bool WindowBounds(win::HWND window, forms::TRect& bounds) override;
  forms::TPoint CursorPos() override { return cursor_; }
  void Changed(forms::TComponent& component, const char* property) override;
  void FormDestroyed(forms::TForm& form) override;
  // Nothing waits here: a run whose script ran out is cancelled at once.
  void EndModalRuns() override {}

 private:
  void Run(TScriptStep& step);
  forms::TForm& TargetForm(const TScriptStep& step) const;
  void Forget(forms::TForm& form);

  std::deque<TScriptStep> queue_;
  std::vector<std::string> log_;
  std::vector<forms::TForm*> shown_;
  std::vector<forms::TForm*> modal_;
  forms::TPopupMenu* openMenu_ = nullptr;
  std::map<win::HWND, forms::TRect> windows_;
  forms::TPoint cursor_;
  bool ranOut_ = false;
};

}  // namespace pelmora::scripted
