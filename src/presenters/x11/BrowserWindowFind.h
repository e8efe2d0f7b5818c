#pragma once
// Finds the X window that shows a browser's tab: among the window
// manager's clients (so the browser's hidden helper windows never count),
// the one of the browser's process whose rectangle is the one the browser
// reports for the tab's window (or for the frame around it). The process id comes from _NET_WM_PID; a
// client without one counts when its WM_CLASS names the browser.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "presenters/x11/XConnection.h"

namespace pelmora::x11 {

struct TBrowserWindowHints {
  int Pid = 0;            // the browser's process
  std::string ClassName;  // its WM_CLASS, compared ignoring case ("chromium")
  // The tab's window as the browser reports it now (the window manager may
  // still be placing it); nothing when the browser cannot tell.
  std::function<std::optional<forms::TRect>()> Bounds;
  // The browser tells the rectangle of the window manager's frame around
  // its window (Firefox), not the window's own (Chromium).
  bool FramedBounds = false;
};

// The window, or 0 when none showed up within the time.
TXid FindBrowserWindow(TXConnection& connection, const TBrowserWindowHints& hints,
                       std::chrono::milliseconds timeout);

}  // namespace pelmora::x11
