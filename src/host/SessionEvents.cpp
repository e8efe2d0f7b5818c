#include "host/SessionEvents.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace pelmora::host {

void TSessionEvents::Push(TSessionEvent event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  arrived_.notify_one();
}

TSessionEvent TSessionEvents::Next() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return !events_.empty(); });
  TSessionEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void ReadLines(std::shared_ptr<TSessionEvents> events, std::shared_ptr<std::istream> in) {
  std::thread([events, in] {
    for (std::string line; std::getline(*in, line);)
      events->Push({TSessionEvent::Kind::Line, line, 0});
    events->Push({TSessionEvent::Kind::InputEnded, {}, 0});
  }).detach();
}

void TakeSignals(std::shared_ptr<TSessionEvents> events) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([events, signals] {
    for (;;) {
      int taken = 0;
      if (sigwait(&signals, &taken) == 0) events->Push({TSessionEvent::Kind::Signal, {}, taken});
    }
  }).detach();
}

}  // namespace pelmora::host
