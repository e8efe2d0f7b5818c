/*
 * Queues events under one mutex and fires them later from a task posted to the window's message
 * loop. Push fills the queue and posts at most one drain task; that task's Drain takes the whole
 * batch.
 */
#include "common/ManagerEventPump.h"

#include <algorithm>

namespace pelmora {

TManagerEventPump::TManagerEventPump(win::TMessageLoop* loop, Firing fire)
    : loop_(loop), fire_(std::move(fire)) {}

void TManagerEventPump::Push(com::DISPID id, std::vector<com::Variant> args) {
  std::lock_guard lock(mutex_);
  if (closed_ || !loop_) return;
  bool waiting = std::any_of(pending_.begin(), pending_.end(), [&](const Event& event) {
    return event.id == id && event.args == args;
  });
  if (waiting) return;
  // With 64 events waiting, the 65th push first drops the oldest.
  if (pending_.size() >= kMaxPendingEvents) pending_.pop_front();
  pending_.push_back(Event{id, std::move(args)});
  if (scheduled_) return;
  scheduled_ = true;
  // The task holds only a weak pointer, so it skips a pump already destroyed; this needs the pump
  // to be owned by a shared_ptr.
  loop_->Post([weak = weak_from_this()] {
    if (auto pump = weak.lock()) pump->Drain();
  });
}

void TManagerEventPump::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  pending_.clear();
}

std::size_t TManagerEventPump::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void TManagerEventPump::Drain() {
  std::deque<Event> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(pending_);
    // Clearing the flag here lets a Push made while this batch fires post a fresh task.
    scheduled_ = false;
  }
  for (auto& event : ready) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
    }
    // fire_ runs outside the lock, so it may call Push itself.
    fire_(event.id, event.args);
  }
}

}  // namespace pelmora
