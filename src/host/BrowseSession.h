#pragma once
// A browsing session: the windows of one browser process, each with its
// thread and helpers (SessionWindow.h), one of them current. Commands run on
// the current window's thread; the session waits until a command has ended,
// or until it waits for the user (a modal dialog is shown), and then until
// the pages of every window have loaded.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <vector>

#include "host/HelperModules.h"
#include "host/SessionWindow.h"
#include "host/WindowFactory.h"

namespace pelmora::host {

// Lines printed by the session's windows and commands, from any thread.
class TSessionOutput {
 public:
  explicit TSessionOutput(std::ostream& out) : out_(out) {}
  void Line(const std::string& text);

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

class TBrowseSession {
 public:
  using Work = std::function<void(TSessionWindow& window)>;

  // Each new window gets its presenter from `makePresenter` (on its thread).
  TBrowseSession(std::unique_ptr<IWindowFactory> factory, std::unique_ptr<THelperClasses> helpers,
                 TSessionOutput& output, TSessionWindow::MakePresenter makePresenter);
  // Closes every window (CloseAll).
  ~TBrowseSession();

  TSessionOutput& Output() { return output_; }
  // Runs on the opener's thread for every window opened, once it is made.
  void SetWindowOpened(std::function<void(TSessionWindow& window)> opened) {
    windowOpened_ = std::move(opened);
  }
  // Runs before a window closes.
  void SetWindowClosing(std::function<void(TSessionWindow& window)> closing) {
    windowClosing_ = std::move(closing);
  }
  // Told, on any thread, the number of a window the user closed on the
  // desktop; CloseWindow then closes it in the session.
  void SetWindowClosedByUser(std::function<void(int number)> closed) {
    closedByUser_ = std::move(closed);
  }
  // Opens a window, makes it current, and loads `url` there unless empty.
  void OpenWindow(const std::u16string& url);
  void SelectWindow(int number);
  // The current window's number; 0 when no window is open.
  int CurrentNumber();
  std::vector<int> WindowNumbers();
  // Closes the window: its dialogs that wait are closed as Cancel first,
  // then its helpers and bands go. Nothing happens when it is gone already.
  void CloseWindow(int number);
  // Closes every window, newest first, as CloseWindow does.
  void CloseAll();

  // Runs the work on the current window's thread; see above. A failure of the
  // work is thrown here when the work ended, and printed when it ends later.
  void Run(const Work& work);
  // Runs the work on every window's thread, one window after the other.
  void RunOnEach(const Work& work);

 private:
  TSessionWindow& Current();
  TSessionWindow* Find(int number);
  void WaitUntilEveryWindowIdle();
  // Closes the window's waiting dialogs until none waits any more and the
  // commands that showed them have ended.
  void EndWaits(TSessionWindow& window);

  std::unique_ptr<IWindowFactory> factory_;
  std::unique_ptr<THelperClasses> helpers_;
  TSessionOutput& output_;
  TSessionWindow::MakePresenter makePresenter_;
  std::function<void(TSessionWindow&)> windowOpened_;
  std::function<void(TSessionWindow&)> windowClosing_;
  std::function<void(int)> closedByUser_;
  std::recursive_mutex mutex_;  // guards the windows and the current one
  std::vector<std::unique_ptr<TSessionWindow>> windows_;
  int current_ = 0;
  int nextNumber_ = 1;
};

}  // namespace pelmora::host
