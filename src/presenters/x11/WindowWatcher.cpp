/*
 * Runs one thread that alone uses a private X connection once it starts. Watch and Forget only
 * queue ids under the mutex and write a byte to a pipe. The thread takes the queues, handles X
 * events, then polls the connection and the pipe together. Root _NET_ACTIVE_WINDOW changes drive
 * CheckActive, and configure, reparent and destroy events on watched windows or their frames drive
 * Moved, frame reselection and Gone.
 */
#include "presenters/x11/WindowWatcher.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace pelmora::x11 {

TWindowWatcher::TWindowWatcher(TWatchEvents events) : events_(std::move(events)) {
  // The pipe wakes the poll in Main. Non-blocking ends keep Wake from blocking on a full pipe and
  // let the drain loop stop once the pipe is empty.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot make the window watcher's pipe");
  activeAtom_ = connection_.Atom("_NET_ACTIVE_WINDOW");
  XSelectInput(connection_.Get(), connection_.Root(), PropertyChangeMask);
  XFlush(connection_.Get());
  // The thread starts last, after the connection and the root's event selection are ready.
  thread_ = std::thread([this] { Main(); });
}

TWindowWatcher::~TWindowWatcher() {
  {
    std::lock_guard lock(lock_);
    quit_ = true;
  }
  // The byte makes the poll return at once, so the loop sees quit_ without waiting out its
  // timeout.
  Wake();
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
}

void TWindowWatcher::Wake() {
  char byte = 1;
  [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
}

void TWindowWatcher::Watch(TXid window) {
  {
    std::lock_guard lock(lock_);
    toWatch_.push_back(window);
  }
  Wake();
}

void TWindowWatcher::Forget(TXid window) {
  {
    std::lock_guard lock(lock_);
    toForget_.push_back(window);
  }
  Wake();
}

void TWindowWatcher::Main() {
  Display* display = connection_.Get();
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_[0], POLLIN, 0}};
  for (;;) {
    {
      std::lock_guard lock(lock_);
      if (quit_) return;
    }
    TakeRequests();
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      Handle(event);
    }
    XFlush(display);
    // Waits up to 500 ms, or only kSettle while a switch to no active window is pending, so the
    // settle time is checked when it ends.
    poll(fds, 2, settling_ ? static_cast<int>(kSettle.count()) : 500);
    if (settling_ && std::chrono::steady_clock::now() >= settleUntil_) CheckActive();
    char drain[64];
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
  }
}

void TWindowWatcher::TakeRequests() {
  // Swapping the queues out keeps the lock held briefly; the X calls below run without it.
  std::vector<TXid> watch, forget;
  {
    std::lock_guard lock(lock_);
    watch.swap(toWatch_);
    forget.swap(toForget_);
  }
  for (TXid window : forget) {
    watched_.erase(window);
    std::erase_if(frames_, [&](const auto& frame) { return frame.second == window; });
  }
  for (TXid window : watch) {
    watched_.insert(window);
    XSelectInput(connection_.Get(), window, StructureNotifyMask);
    SelectFrame(window);
  }
  if (!watch.empty() || !forget.empty()) CheckActive();
}

void TWindowWatcher::SelectFrame(TXid window) {
  std::erase_if(frames_, [&](const auto& frame) { return frame.second == window; });
  TXid frame = connection_.FrameOf(window);
  if (frame == window) return;
  frames_.emplace_back(frame, window);
  XSelectInput(connection_.Get(), frame, StructureNotifyMask);
}

TXid TWindowWatcher::WatchedOwner(TXid window) {
  // Follows the transient-for chain for at most four steps: a dialog transient for a window that
  // is transient for a watched one resolves after two steps.
  for (int depth = 0; window && depth < 4; ++depth) {
    if (watched_.count(window)) return window;
    window = connection_.TransientFor(window);
  }
  return 0;
}

void TWindowWatcher::CheckActive() {
  TXid now = WatchedOwner(connection_.ActiveWindow());
  // Window managers pass through "no active window" while the focus moves
  // from one window to another: that is told only once it lasts.
  if (now == 0 && active_ != 0) {
    if (!settling_) {
      settling_ = true;
      settleUntil_ = std::chrono::steady_clock::now() + kSettle;
      return;
    }
    if (std::chrono::steady_clock::now() < settleUntil_) return;
  }
  settling_ = false;
  if (now == active_) return;
  TXid was = active_;
  active_ = now;
  if (events_.ActiveChanged) events_.ActiveChanged(was, now);
}

void TWindowWatcher::Handle(const XEvent& event) {
  switch (event.type) {
    case PropertyNotify:
      if (event.xproperty.window == connection_.Root() && event.xproperty.atom == activeAtom_)
        CheckActive();
      return;
    case ConfigureNotify: {
      TXid window = event.xconfigure.window;
      // A ConfigureNotify on a frame is reported for the window it holds, with the window's own
      // bounds.
      if (!watched_.count(window)) {
        auto frame = std::find_if(frames_.begin(), frames_.end(),
                                  [&](const auto& f) { return f.first == window; });
        if (frame == frames_.end()) return;
        window = frame->second;
      }
      if (auto bounds = connection_.Bounds(window); bounds && events_.Moved)
        events_.Moved(window, *bounds);
      return;
    }
    case ReparentNotify:
      if (watched_.count(event.xreparent.window)) SelectFrame(event.xreparent.window);
      return;
    case DestroyNotify: {
      TXid window = event.xdestroywindow.window;
      if (!watched_.erase(window)) return;
      std::erase_if(frames_, [&](const auto& frame) { return frame.second == window; });
      // A destroyed active window is reported inactive at once, without settling.
      if (window == active_) {
        active_ = 0;
        if (events_.ActiveChanged) events_.ActiveChanged(window, 0);
      }
      if (events_.Gone) events_.Gone(window);
      return;
    }
    default:
      return;
  }
}

}  // namespace pelmora::x11
