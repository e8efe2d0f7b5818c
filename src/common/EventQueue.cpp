/*
 * Post appends under the mutex and Drain swaps the whole deque out under it. Tasks therefore run
 * outside the lock, and a task may Post again; what it posts runs in the next Drain.
 */
#include "common/EventQueue.h"

namespace pelmora {

std::shared_ptr<TEventQueue> TEventQueue::ForCurrentThread() {
  thread_local std::shared_ptr<TEventQueue> queue = std::make_shared<TEventQueue>();
  return queue;
}

void TEventQueue::Post(Task task) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // The wakeup is copied under the lock and called after it is released, because SetWakeup takes
    // the same non-recursive mutex.
    wakeup = wakeup_;
  }
  posted_.notify_all();
  if (wakeup) wakeup();
}

void TEventQueue::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

std::size_t TEventQueue::Drain() {
  std::deque<Task> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(tasks_);
  }
  for (auto& task : ready) task();
  return ready.size();
}

std::size_t TEventQueue::WaitAndDrain(std::chrono::milliseconds timeout) {
  {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, timeout, [&] { return !tasks_.empty(); });
  }
  return Drain();
}

}  // namespace pelmora
