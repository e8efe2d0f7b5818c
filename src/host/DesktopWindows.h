#pragma once
// The session's windows on an X11 desktop. Each window whose browser shows
// it on the desktop is found among the window manager's clients; from then
// on its band's bar is docked to it and follows it, its dialogs stay above
// it, and the window manager's active window decides which window the user
// works in (ReportActivation on the window's thread). Session windows that
// are tabs of one browser window share its X window: only the tab in front
// shows its bar and counts as the one the user works in. Made after the
// session and gone before it.
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "host/SessionDisplay.h"
#include "host/SessionWindow.h"
#include "presenters/gtk/GtkPresenter.h"
#include "presenters/x11/WindowWatcher.h"

namespace pelmora::host {

class TDesktopWindows {
 public:
  using Report = std::function<void(const std::string& line)>;
  // Raises std::runtime_error without an X display. `report` hears which
  // X window each session window was found in.
  TDesktopWindows(gtk::TGtkPresenter& presenter, Report report);
  ~TDesktopWindows();

  // Finds the window on the desktop (on the window's thread, waiting a few
  // seconds at most); a window that is not shown there stays as it is.
  void Attach(TSessionWindow& window);
  // Forgets the window before it closes.
  void Detach(TSessionWindow& window);

 private:
  struct TPlaced {
    TSessionWindow* Window;
    win::HWND Handle;
    bool Shown = true;  // the tab in front of its browser window
  };
  void Activated(x11::TXid from, x11::TXid to);
  void Tell(x11::TXid xid, bool active);
  // On the window's thread: its tab came in front or went behind another.
  void ShownChanged(TSessionWindow& window, bool shown);

  gtk::TGtkPresenter& presenter_;
  Report report_;
  std::mutex lock_;
  std::multimap<x11::TXid, TPlaced> placed_;
  x11::TXid active_ = 0;
  // Last: its events end before the rest goes.
  std::unique_ptr<x11::TWindowWatcher> watcher_;
};

// A presenter for one window that shows through the session's one GTK
// presenter (GTK runs once per process).
std::unique_ptr<ISessionDisplay> ShareGtkPresenter(gtk::TGtkPresenter& presenter);

}  // namespace pelmora::host
