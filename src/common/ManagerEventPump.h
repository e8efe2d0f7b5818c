#pragma once
// Carries the manager's events from a connection's reader thread to the
// window thread that made the connection: they are fired there, from its
// message loop, so event sinks run where the window's objects live.
//
// A window whose loop does not run for a while must not make events pile up:
// an event equal to one still waiting is dropped (a second "the lexicon
// changed" says nothing new), at most kMaxPendingEvents wait (the oldest
// gives way), and the loop holds at most one drain task per connection.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/win/MessageLoop.h"

namespace pelmora {

inline constexpr std::size_t kMaxPendingEvents = 64;

class TManagerEventPump : public std::enable_shared_from_this<TManagerEventPump> {
 public:
  using Firing = std::function<void(com::DISPID id, std::vector<com::Variant>& args)>;

  // Events go to `loop` (none: they are dropped) and are fired by `fire`.
  TManagerEventPump(win::TMessageLoop* loop, Firing fire);

  // Safe from any thread.
  void Push(com::DISPID id, std::vector<com::Variant> args);
  // Drops what waits and fires nothing more; called by the owner when it goes.
  void Close();
  std::size_t PendingCount() const;

 private:
  struct Event {
    com::DISPID id;
    std::vector<com::Variant> args;
  };
  void Drain();

  win::TMessageLoop* loop_;
  Firing fire_;
  mutable std::mutex mutex_;
  std::deque<Event> pending_;
  bool scheduled_ = false;
  bool closed_ = false;
};

}  // namespace pelmora
