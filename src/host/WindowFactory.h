#pragma once
// What a browser engine gives a browsing session, so that the session itself
// knows nothing of the engine: a top-level browser window made on the calling
// thread (the window's own thread), and a way to let the window's work run
// until its pages have loaded.
#include <chrono>
#include <memory>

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
};

class IWindowFactory {
 public:
  virtual ~IWindowFactory() = default;
  // Called on the new window's thread; `loop` is that thread's loop.
  virtual std::unique_ptr<IBrowserWindow> CreateWindow(win::TMessageLoop& loop) = 0;
};

// The embedded browser.
std::unique_ptr<IWindowFactory> MakeNativeWindowFactory();

}  // namespace pelmora::host
