/*
 * Push appends an event under the state's lock and posts a drain task only when none is pending.
 * Drain pops one event at a time and calls the handler with the lock released, so a handler may
 * push more without deadlock.
 */
#include "engines/remote/EventQueue.h"

namespace pelmora::remote {

TEventQueue::TEventQueue(win::TMessageLoop& loop, Handler handler)
    : loop_(loop), state_(std::make_shared<TState>()) {
  state_->handler = std::move(handler);
}

void TEventQueue::Push(TEvent event) {
  std::lock_guard lock(state_->mutex);
  if (state_->stopped) return;
  state_->events.push_back(std::move(event));
  if (state_->drainPosted) return;
  state_->drainPosted = true;
  // The task captures the shared state rather than this, so a task that runs after the queue is
  // gone finds stopped set and returns.
  loop_.Post([state = state_] { Drain(state); });
}

bool TEventQueue::Empty() const {
  std::lock_guard lock(state_->mutex);
  return state_->stopped || state_->events.empty();
}

void TEventQueue::Stop() {
  std::lock_guard lock(state_->mutex);
  state_->stopped = true;
  state_->events.clear();
}

void TEventQueue::Drain(const std::shared_ptr<TState>& state) {
  for (;;) {
    TEvent event;
    {
      std::lock_guard lock(state->mutex);
      if (state->stopped || state->events.empty()) {
        state->drainPosted = false;
        return;
      }
      event = std::move(state->events.front());
      state->events.pop_front();
    }
    try {
      // The event was moved out of the deque, so a throwing handler loses only this one event and
      // the loop goes on to the next.
      state->handler(event);
    } catch (const std::exception&) {
      // A frame or page that went away while its event waited.
    }
  }
}

}  // namespace pelmora::remote
