#include "host/SessionEvents.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engines/remote/Leftovers.h"

namespace pelmora::host {

namespace {

// How long a session has to end after a signal before it is made to.
constexpr std::chrono::seconds kSignalGrace{15};

}  // namespace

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
    int taken = 0;
    while (sigwait(&signals, &taken) != 0) {
    }
    events->Push({TSessionEvent::Kind::Signal, {}, taken});
    // The session hears the signal between its commands. One that does not
    // end (a page that never finishes loading) is ended by its browsers
    // going, at a second signal or after a while; a session that still
    // does not end is ended as the signal would have.
    timespec grace{kSignalGrace.count(), 0};
    sigtimedwait(&signals, nullptr, &grace);
    std::fprintf(stderr, "pelmora: the session did not end: its browsers are stopped\n");
    remote::EndLeftovers();
    std::this_thread::sleep_for(kSignalGrace);
    std::_Exit(128 + taken);
  }).detach();
}

}  // namespace pelmora::host
