#pragma once
// What a browser engine gives a browsing session, so that the session itself
// knows nothing of the engine: a top-level browser window made on the calling
// thread (the window's own thread), and a way to let the window's work run
// until its pages have loaded.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "host/engine/BrowserEngine.h"
#include "platform/dom/Browser.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::host {

class IBrowserWindow {
 public:
  virtual ~IBrowserWindow() = default;
  virtual com::ComPtr<dom::IWebBrowser2> Browser() = 0;
  // Runs the window's loop until no page of the window is loading or the
  // time is up; answers whether the window got idle.
  virtual bool WaitUntilIdle(std::chrono::milliseconds timeout) = 0;
  // Why the last page of the window could not be loaded; empty when it was.
  virtual std::u16string LoadError() = 0;
  // The DevTools target id of a Chromium window's tab, by which a desktop
  // finds the window; empty on the embedded browser.
  virtual std::string TargetId() = 0;

  // Where a window shown by a browser process of its own is on the desktop.
  struct TDesktopPlace {
    int Pid = 0;            // the browser process, as the window manager names it
    std::string ClassName;  // the browser's window class
    // The window's screen rectangle as the browser tells it now.
    std::function<std::optional<std::tuple<int, int, int, int>>()> Bounds;
    // Asks the browser to move the window to the screen rectangle (left,
    // top, width, height); raises std::runtime_error when it cannot.
    std::function<void(std::tuple<int, int, int, int>)> Move;
    // Both rectangles are those of the window manager's frame around the
    // window (Firefox's), not the window's own (Chromium's).
    bool FramedBounds = false;
  };
  // Nothing for a window that is not on a desktop (headless, embedded).
  virtual std::optional<TDesktopPlace> DesktopPlace() { return std::nullopt; }
  // `closed` is called once, on any thread, when the user closes the window
  // (or its browser goes away); a window nobody can close never calls it.
  virtual void WatchClosed(std::function<void()> closed) { (void)closed; }
};

class IWindowFactory {
 public:
  virtual ~IWindowFactory() = default;
  // Called on the new window's thread; `loop` is that thread's loop.
  virtual std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) = 0;
};

// Windows of the engine. For Chromium and Firefox the factory starts one browser at once
// (headless or with windows, as the options say) unless the options bring a
// running one; it throws std::runtime_error with one line when it cannot.
std::unique_ptr<IWindowFactory> MakeWindowFactory(EngineKind kind, TEngineOptions options = {});

}  // namespace pelmora::host
