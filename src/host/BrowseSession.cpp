/*
 * Keeps the session's windows in a vector under a recursive mutex. Windows are numbered from 1 in
 * opening order, and one is marked current. Run posts work to the current window's thread and
 * polls its future every kPollInterval. It returns early when a new modal wait has begun, so later
 * commands can answer the dialog; otherwise it rethrows the work's failure and waits until every
 * window is idle. RunOnEach visits the windows one at a time, waiting for each. CloseWindow takes
 * a window out of the list under the lock, then, outside the lock, cancels its waiting dialogs and
 * shows it to the closing callback before destroying it.
 */
#include "host/BrowseSession.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <ostream>
#include <thread>

#include "host/CommandRegistry.h"
#include "host/FailureText.h"
#include "host/TerminalText.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using namespace std::chrono_literals;

// How often a waiting console looks whether the user is asked something.
constexpr auto kPollInterval = 20ms;
// How long a closing window may take to close the dialogs that wait in it
// and to end the commands that showed them.
constexpr auto kEndWaitsTimeout = 30s;

}  // namespace

void TSessionOutput::Line(const std::string& text) {
  std::lock_guard lock(mutex_);
  // The lock keeps lines from different threads whole, and std::endl flushes each one at once.
  out_ << TerminalText(text) << std::endl;
}

TBrowseSession::TBrowseSession(std::unique_ptr<IWindowFactory> factory,
                               std::unique_ptr<THelperClasses> helpers, TSessionOutput& output,
                               TSessionWindow::MakePresenter makePresenter)
    : factory_(std::move(factory)),
      helpers_(std::move(helpers)),
      output_(output),
      makePresenter_(std::move(makePresenter)) {}

TBrowseSession::~TBrowseSession() { CloseAll(); }

void TBrowseSession::CloseAll() {
  // Windows are appended as they open, so popping from the back closes the newest first. The
  // number list is taken once, and a window already gone is simply skipped by CloseWindow.
  for (auto numbers = WindowNumbers(); !numbers.empty(); numbers.pop_back())
    CloseWindow(numbers.back());
}

void TBrowseSession::EndWaits(TSessionWindow& window) {
  // A dialog closed as Cancel may lead its command to the next dialog, and
  // the command goes on (a page loads): the window closes once it ended.
  auto deadline = std::chrono::steady_clock::now() + kEndWaitsTimeout;
  // Polls every kPollInterval. When the deadline passes, the loop ends and the window is closed
  // even if it is still busy.
  while ((window.Presenter().Waiting() || window.Busy()) &&
         std::chrono::steady_clock::now() < deadline) {
    if (window.Presenter().Waiting())
      window.Post([&window] { window.Presenter().CancelWaits(); });
    std::this_thread::sleep_for(kPollInterval);
  }
}

void TBrowseSession::CloseWindow(int number) {
  std::unique_ptr<TSessionWindow> closing;
  {
    std::lock_guard lock(mutex_);
    auto at = std::find_if(windows_.begin(), windows_.end(),
                           [number](const auto& window) { return window->Number() == number; });
    if (at == windows_.end()) return;
    closing = std::move(*at);
    windows_.erase(at);
    // The window leaves the list under the lock, so no command can find it any more. The newest
    // remaining window becomes current, or 0 when none is left.
    if (current_ == number) current_ = windows_.empty() ? 0 : windows_.back()->Number();
  }
  // Runs outside the lock, so window threads that call back into the session, for example to open
  // a window, are not blocked while the session waits for them.
  EndWaits(*closing);
  if (windowClosing_) windowClosing_(*closing);
  closing.reset();
}

void TBrowseSession::OpenWindow(const std::u16string& url) {
  TSessionWindow* window = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Numbers are never reused: after window 2 closes, the next window opened is 3.
    int number = nextNumber_++;
    windows_.push_back(std::make_unique<TSessionWindow>(
        number, *factory_, *helpers_, makePresenter_,
        [this](const std::u16string& opened) { OpenWindow(opened); },
        [this, number] {
          // closedByUser_ is read when the user closes the window, so a callback set after the
          // window opened still applies.
          if (closedByUser_) closedByUser_(number);
        }));
    window = windows_.back().get();
    current_ = number;
  }
  output_.Line("window " + std::to_string(window->Number()) + " opened" +
               (url.empty() ? "" : ": " + com::ToUtf8(url)));
  if (windowOpened_) windowOpened_(*window);
  // The load is only posted; OpenWindow does not wait for the page.
  if (!url.empty()) window->Post([window, url] { window->Browser()->Navigate(url); });
}

void TBrowseSession::SelectWindow(int number) {
  std::lock_guard lock(mutex_);
  if (!Find(number)) throw CommandError("no window " + std::to_string(number));
  current_ = number;
}

int TBrowseSession::CurrentNumber() {
  std::lock_guard lock(mutex_);
  return current_;
}

std::vector<int> TBrowseSession::WindowNumbers() {
  std::lock_guard lock(mutex_);
  std::vector<int> numbers;
  for (const auto& window : windows_) numbers.push_back(window->Number());
  return numbers;
}

// The caller must hold mutex_, as Current, SelectWindow and RunOnEach do.
TSessionWindow* TBrowseSession::Find(int number) {
  for (const auto& window : windows_)
    if (window->Number() == number) return window.get();
  return nullptr;
}

TSessionWindow& TBrowseSession::Current() {
  std::lock_guard lock(mutex_);
  TSessionWindow* window = Find(current_);
  if (!window) throw CommandError("no window is open");
  return *window;
}

void TBrowseSession::Run(const Work& work) {
  // Pending is shared with the posted work, so the work can still reach it after Run has returned
  // early.
  struct Pending {
    std::promise<void> done;
    std::atomic<bool> abandoned{false};
  };
  TSessionWindow& window = Current();
  // Only a wait begun after this point counts, so a dialog left waiting by an earlier command does
  // not make this Run return at once.
  std::uint64_t waitsBefore = TSessionPresenter::WaitsBegun();
  auto pending = std::make_shared<Pending>();
  auto result = pending->done.get_future();
  // CommandBegun comes before Post, and Ended's destructor calls CommandEnded even when the work
  // throws. This keeps Busy true for the whole command, which EndWaits relies on.
  window.CommandBegun();
  window.Post([&window, work, pending, this] {
    struct Ended {
      TSessionWindow& window;
      ~Ended() { window.CommandEnded(); }
    } ended{window};
    try {
      work(window);
      window.WaitUntilIdle();
      pending->done.set_value();
    } catch (const std::exception& error) {
      // Once Run has gone, nobody reads the future, so the failure is printed here instead.
      if (pending->abandoned) output_.Line("error: " + FailureText(error));
      pending->done.set_exception(std::current_exception());
    }
  });
  // A command that shows a modal dialog ends only when the dialog is
  // answered, by a later command: the console goes on reading meanwhile.
  while (result.wait_for(kPollInterval) != std::future_status::ready) {
    if (TSessionPresenter::WaitsBegun() != waitsBefore && TSessionPresenter::AnyWaiting()) {
      pending->abandoned = true;
      return;
    }
  }
  // get rethrows the work's failure on the console thread.
  result.get();
  WaitUntilEveryWindowIdle();
}

void TBrowseSession::RunOnEach(const Work& work) {
  for (int number : WindowNumbers()) {
    TSessionWindow* window = nullptr;
    {
      std::lock_guard lock(mutex_);
      window = Find(number);
    }
    // A window closed after the numbers were taken is skipped.
    if (!window) continue;
    std::promise<void> done;
    auto result = done.get_future();
    // Capturing by reference is safe because result.get() waits for the work before `done` goes
    // out of scope. A failure thrown by get ends the loop, so the later windows are not visited.
    window->Post([&] {
      try {
        work(*window);
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    });
    result.get();
  }
}

void TBrowseSession::WaitUntilEveryWindowIdle() {
  RunOnEach([](TSessionWindow& window) { window.WaitUntilIdle(); });
}

}  // namespace pelmora::host
