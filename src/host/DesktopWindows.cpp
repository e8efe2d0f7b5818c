/*
 * Tracks which X window each session window's browser lives in and relays the window manager's
 * events to it. Attach, on the session window's thread, finds the X window, binds it to the shared
 * GTK presenter with a callback that moves the browser to make room for the bar, and records it in
 * placed_. The watcher's callbacks then move bars, drop gone windows and turn activation changes
 * into ReportActivation posts. placed_ and active_ are reached from the watcher's callbacks,
 * window threads and the GTK presenter's callback, so each access holds lock_.
 */
#include "host/DesktopWindows.h"

#include <vector>

#include "host/WindowActivation.h"
#include "presenters/x11/BrowserWindowFind.h"
#include "presenters/x11/WindowFrame.h"

namespace pelmora::host {

namespace {

constexpr std::chrono::seconds kFindTimeout{10};

// Forwards each presenter call to the one GTK presenter; AnswerMessage maps onto its
// AnswerMessageBox.
class TSharedPresenter final : public ISessionDisplay {
 public:
  explicit TSharedPresenter(gtk::TGtkPresenter& shared) : shared_(shared) {}
  void Show(forms::TForm& form) override { shared_.Show(form); }
  void Hide(forms::TForm& form) override { shared_.Hide(form); }
  forms::TModalResult ShowModal(forms::TForm& form) override { return shared_.ShowModal(form); }
  void Popup(forms::TPopupMenu& menu, forms::TPoint at) override { shared_.Popup(menu, at); }
  forms::TModalResult MessageBox(const forms::TMessageBoxRequest& request) override {
    return shared_.MessageBox(request);
  }
  bool WindowBounds(win::HWND window, forms::TRect& bounds) override {
    return shared_.WindowBounds(window, bounds);
  }
  forms::TPoint CursorPos() override { return shared_.CursorPos(); }
  void Changed(forms::TComponent& component, const char* property) override {
    shared_.Changed(component, property);
  }
  void FormDestroyed(forms::TForm& form) override { shared_.FormDestroyed(form); }
  void AnswerMessage(const forms::TMessageBoxRequest& request,
                     forms::TModalResult answer) override {
    shared_.AnswerMessageBox(request, answer);
  }
  void EndModalRuns() override { shared_.EndModalRuns(); }

 private:
  gtk::TGtkPresenter& shared_;
};

// Where the window goes inside its frame once the frame has the
// rectangle, by the frame's edges as they are now.
forms::TRect WindowInFrame(x11::TXid xid, const forms::TRect& frame) {
  // A connection of its own, opened on each call, reads the frame's current edge sizes; without
  // them the frame rectangle is used as it is.
  try {
    x11::TXConnection connection;
    if (auto edges = x11::FrameEdgesOf(connection.Get(), xid)) return x11::Unframed(frame, *edges);
  } catch (const std::exception&) {
    // The display is going: the move fails or does nothing then.
  }
  return frame;
}

}  // namespace

std::unique_ptr<ISessionDisplay> ShareGtkPresenter(gtk::TGtkPresenter& presenter) {
  return std::make_unique<TSharedPresenter>(presenter);
}

TDesktopWindows::TDesktopWindows(gtk::TGtkPresenter& presenter, Report report)
    : presenter_(presenter), report_(std::move(report)) {
  x11::TWatchEvents events;
  events.ActiveChanged = [this](x11::TXid from, x11::TXid to) { Activated(from, to); };
  // Handles are copied out under the lock and BrowserMoved runs after it is released, so the
  // presenter is never called with lock_ held.
  events.Moved = [this](x11::TXid xid, forms::TRect) {
    std::vector<win::HWND> handles;
    {
      std::lock_guard lock(lock_);
      for (auto [at, end] = placed_.equal_range(xid); at != end; ++at)
        handles.push_back(at->second.Handle);
    }
    for (win::HWND handle : handles) presenter_.BrowserMoved(handle);
  };
  events.Gone = [this](x11::TXid xid) {
    std::lock_guard lock(lock_);
    placed_.erase(xid);
  };
  watcher_ = std::make_unique<x11::TWindowWatcher>(std::move(events));
}

TDesktopWindows::~TDesktopWindows() { watcher_.reset(); }

void TDesktopWindows::Attach(TSessionWindow& window) {
  window.Post([this, &window] {
    auto place = window.Window().DesktopPlace();
    if (!place) return;
    x11::TXConnection connection;
    x11::TBrowserWindowHints hints;
    hints.Pid = place->Pid;
    hints.ClassName = place->ClassName;
    hints.FramedBounds = place->FramedBounds;
    // Captures place by reference; this holds because FindBrowserWindow returns before place goes
    // out of scope.
    hints.Bounds = [&place]() -> std::optional<forms::TRect> {
      auto bounds = place->Bounds();
      if (!bounds) return std::nullopt;
      auto [left, top, width, height] = *bounds;
      return forms::TRect{left, top, width, height};
    };
    x11::TXid xid = x11::FindBrowserWindow(connection, hints, kFindTimeout);
    std::string number = "window " + std::to_string(window.Number());
    // A zero id means no matching window turned up within kFindTimeout; the window is reported and
    // left undocked.
    if (!xid) {
      report_(number + " was not found on the desktop; its bar is not docked");
      return;
    }
    auto handle = static_cast<win::HWND>(window.Browser()->HWND());
    // Asked on the GTK thread; the browser is moved on the window's thread.
    auto move = place->Move;
    bool framed = place->FramedBounds;
    presenter_.BindBrowserWindow(
        handle, xid, [this, &window, move, number, xid, framed](const forms::TRect& room) {
          // The room is where the frame goes; a browser that places its own
          // window is asked for the window inside that frame.
          forms::TRect to = framed ? room : WindowInFrame(xid, room);
          // The move itself is posted to the window's thread, and an exception there is reported
          // instead of escaping the post.
          window.Post([this, move, number, to] {
            try {
              move({to.Left, to.Top, to.Width, to.Height});
            } catch (const std::exception& error) {
              report_(number + " could not make room for its bar: " + error.what());
            }
          });
        });
    {
      std::lock_guard lock(lock_);
      // One X window can hold several entries, one per tab; a tab starts as shown when its window
      // says Shown().
      placed_.insert({xid, {&window, handle, window.Shown()}});
    }
    window.SetShownChanged([this, &window](bool shown) { ShownChanged(window, shown); });
    watcher_->Watch(xid);
    report_(number + " is on the desktop: X window " + std::to_string(xid));
  });
}

void TDesktopWindows::Detach(TSessionWindow& window) {
  std::lock_guard lock(lock_);
  // Removes every entry of this window, whichever X window it sits under.
  std::erase_if(placed_, [&window](const auto& entry) { return entry.second.Window == &window; });
}

void TDesktopWindows::Activated(x11::TXid from, x11::TXid to) {
  {
    std::lock_guard lock(lock_);
    // active_ is kept so that ShownChanged can tell whether a tab switch happened in the active X
    // window.
    active_ = to;
  }
  // The window losing focus hears false before the one gaining it hears true; a zero id on either
  // side (no active window) is skipped.
  if (from) Tell(from, false);
  if (to) Tell(to, true);
}

void TDesktopWindows::Tell(x11::TXid xid, bool active) {
  // Posted under the lock: a window is detached before it goes.
  std::lock_guard lock(lock_);
  for (auto [at, end] = placed_.equal_range(xid); at != end; ++at) {
    // Only the tab in front of a shared X window hears about activation.
    if (!at->second.Shown) continue;
    TSessionWindow* window = at->second.Window;
    window->Post([window, active] { ReportActivation(*window, active); });
  }
}

void TDesktopWindows::ShownChanged(TSessionWindow& window, bool shown) {
  bool inFront = false;
  {
    std::lock_guard lock(lock_);
    // Every entry of this window is updated; inFront ends up as the test on the last entry found.
    for (auto& [xid, placed] : placed_) {
      if (placed.Window != &window) continue;
      placed.Shown = shown;
      inFront = xid == active_;
    }
  }
  // In the window the user works in, the tab that came in front is the
  // one the user works with now, and the one that went behind is not.
  if (inFront) ReportActivation(window, shown);
}

}  // namespace pelmora::host
