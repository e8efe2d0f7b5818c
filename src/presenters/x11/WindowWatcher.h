#pragma once
// Watches browser windows through the window manager, on a thread and an X
// connection of its own: which watched window the user works in (the
// window manager's _NET_ACTIVE_WINDOW, counting a window that is transient
// for a watched one, as our bar and dialogs are, as that one), and when a
// watched window moves, is resized or goes away (ConfigureNotify on the
// window and on the frame the window manager put around it). The events
// run on the watcher's thread; they must not wait for a window thread.
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "presenters/x11/XConnection.h"

union _XEvent;

namespace pelmora::x11 {

struct TWatchEvents {
  // The watched window now in front (0: none of them); from, to.
  std::function<void(TXid from, TXid to)> ActiveChanged;
  std::function<void(TXid window, forms::TRect bounds)> Moved;
  std::function<void(TXid window)> Gone;
};

class TWindowWatcher {
 public:
  // Raises std::runtime_error without a display.
  explicit TWindowWatcher(TWatchEvents events);
  ~TWindowWatcher();
  TWindowWatcher(const TWindowWatcher&) = delete;
  TWindowWatcher& operator=(const TWindowWatcher&) = delete;

  // Thread-safe; the window's state is reported from then on (its
  // activation at once when it is in front already).
  void Watch(TXid window);
  void Forget(TXid window);

 private:
  void Main();
  void TakeRequests();
  void Handle(const ::_XEvent& event);
  void CheckActive();
  void SelectFrame(TXid window);
  // The watched window that is `window` or that `window` is transient for.
  TXid WatchedOwner(TXid window);
  void Wake();

  TWatchEvents events_;
  TXConnection connection_;
  int wake_[2] = {-1, -1};
  std::mutex lock_;
  std::vector<TXid> toWatch_, toForget_;
  bool quit_ = false;
  // Watcher thread only.
  std::set<TXid> watched_;
  std::vector<std::pair<TXid, TXid>> frames_;  // frame, window
  TXid active_ = 0;
  static constexpr std::chrono::milliseconds kSettle{150};
  bool settling_ = false;  // no watched window active since settleUntil_ - kSettle
  std::chrono::steady_clock::time_point settleUntil_;
  unsigned long activeAtom_ = 0;
  std::thread thread_;
};

}  // namespace pelmora::x11
