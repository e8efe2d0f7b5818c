/*
 * Finds a browser tab's X window by polling the window manager's client list. Each pass keeps the
 * browser's clients and returns the first whose rectangle, or its frame's, equals the one the
 * browser reports at that moment. FindBrowserWindow repeats passes every 50 ms until one matches
 * or the timeout passes.
 */
#include "presenters/x11/BrowserWindowFind.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <thread>

namespace pelmora::x11 {

namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool OfBrowser(TXConnection& connection, TXid window, const TBrowserWindowHints& hints) {
  auto pid = connection.Numbers(window, "_NET_WM_PID");
  // A window that has a process id is judged by that id alone, and its class is then never
  // compared.
  if (!pid.empty()) return static_cast<int>(pid.front()) == hints.Pid;
  return !hints.ClassName.empty() &&
         Lower(connection.Text(window, "WM_CLASS")).find(Lower(hints.ClassName)) !=
             std::string::npos;
}

TXid FindOnce(TXConnection& connection, const TBrowserWindowHints& hints) {
  std::optional<forms::TRect> wanted = hints.Bounds();
  if (!wanted) return 0;
  for (TXid window : connection.ClientList()) {
    if (!OfBrowser(connection, window, hints)) continue;
    auto bounds = connection.Bounds(hints.FramedBounds ? connection.FrameOf(window) : window);
    if (bounds && *bounds == *wanted) return window;
  }
  return 0;
}

}  // namespace

TXid FindBrowserWindow(TXConnection& connection, const TBrowserWindowHints& hints,
                       std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (TXid window = FindOnce(connection, hints)) return window;
    // At least one pass runs, even with a zero timeout.
    if (std::chrono::steady_clock::now() >= end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace pelmora::x11
