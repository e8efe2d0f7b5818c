#pragma once
// One browser window of a browsing session: its own thread with its own
// message loop, the engine's browser window made on that thread, and one
// helper of every registered class sited on the window's browser, as a
// browser does for each of its windows. A page that opens a new window
// (NewWindow2: a link or form aimed at "_blank") asks the session for a new
// window of its own instead. A window the user closes on the desktop tells
// the session, which then closes it here too.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HelperModules.h"
#include "host/SessionBand.h"
#include "host/SessionPresenter.h"
#include "host/WindowFactory.h"
#include "platform/dom/EventSink.h"
#include "platform/forms/Presenter.h"
#include "platform/win/WindowThread.h"

namespace pelmora::host {

// How long one command may keep a window's pages loading.
inline constexpr std::chrono::seconds kPageLoadTimeout{60};

class TSessionWindow {
 public:
  // Asked (on the opener's thread) to open `url` in a new window.
  using OpenWindow = std::function<void(const std::u16string& url)>;
  // Made on the window's thread, which it shows the dialogs of.
  using MakePresenter = std::function<std::unique_ptr<TSessionPresenter>(int windowNumber)>;
  // Told, on any thread, that the user closed the window on the desktop.
  using Closed = std::function<void()>;

  TSessionWindow(int number, IWindowFactory& factory, const THelperClasses& helpers,
                 const MakePresenter& makePresenter, OpenWindow openWindow, Closed closed);
  // Unsites the helpers, then closes the window and ends its thread.
  ~TSessionWindow();
  TSessionWindow(const TSessionWindow&) = delete;
  TSessionWindow& operator=(const TSessionWindow&) = delete;

  int Number() const { return number_; }
  win::TMessageLoop& Loop() { return thread_.Loop(); }

  // What a command sees of the window, on the window's thread.
  IBrowserWindow& Window() { return *window_; }
  TSessionPresenter& Presenter() { return *presenter_; }
  com::ComPtr<dom::IWebBrowser2> Browser() { return window_->Browser(); }

  // Posts work to the window's thread.
  void Post(win::Task task) { thread_.Post(std::move(task)); }
  // The session's commands running on the window's thread (one may still
  // run after a dialog it showed was closed); read from any thread.
  void CommandBegun() { ++commands_; }
  void CommandEnded() { --commands_; }
  bool Busy() const { return commands_ > 0; }
  // Runs the window's loop until its pages have loaded (on the window's thread).
  bool WaitUntilIdle() { return window_->WaitUntilIdle(kPageLoadTimeout); }

  // Whether its browser window shows this window's tab (another tab of the
  // same browser window may be in front of it); on the window's thread.
  bool Shown() const { return shown_; }
  // Hears (on the window's thread) when the tab is shown or hidden, after
  // its bands have been shown or hidden with it.
  void SetShownChanged(std::function<void(bool shown)> changed) { shownChanged_ = std::move(changed); }

 private:
  com::Variant NewWindow(std::span<com::Variant> args);
  com::Variant WindowStateChanged(std::span<com::Variant> args);

  int number_;
  std::atomic<int> commands_{0};
  OpenWindow openWindow_;
  win::TWindowThread thread_;
  // Made, used and released on the window's thread.
  std::unique_ptr<TSessionPresenter> presenter_;
  std::unique_ptr<IBrowserWindow> window_;
  std::vector<com::ComPtr<com::IObjectWithSite>> helpers_;
  std::vector<std::unique_ptr<TSessionBand>> bands_;
  com::ComPtr<dom::TEventSink> browserEvents_;
  bool shown_ = true;
  std::function<void(bool)> shownChanged_;
};

}  // namespace pelmora::host
