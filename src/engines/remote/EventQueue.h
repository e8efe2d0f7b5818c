#pragma once
// Protocol events of one tab, read on the connection's reader thread and
// handled on the window's thread in the order they came: one drain task at
// a time is posted to the window's loop.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engines/remote/Json.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::remote {

struct TEvent {
  std::string sessionId;
  std::string method;
  Json params;
};

class TEventQueue {
 public:
  // The handler runs on the loop's thread; what it throws (a page that went
  // while its event waited) is dropped.
  using Handler = std::function<void(const TEvent&)>;

  TEventQueue(win::TMessageLoop& loop, Handler handler);
  // Stops: the handler is not called any more.
  ~TEventQueue() { Stop(); }
  TEventQueue(const TEventQueue&) = delete;
  TEventQueue& operator=(const TEventQueue&) = delete;

  // Thread-safe.
  void Push(TEvent event);
  bool Empty() const;
  // On the loop's thread: no handler call after this.
  void Stop();

 private:
  struct TState {
    mutable std::mutex mutex;
    std::deque<TEvent> events;
    bool drainPosted = false;
    bool stopped = false;
    Handler handler;
  };
  static void Drain(const std::shared_ptr<TState>& state);

  win::TMessageLoop& loop_;
  std::shared_ptr<TState> state_;
};

}  // namespace pelmora::remote
