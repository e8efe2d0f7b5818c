#pragma once
// The queue through which work from other threads reaches a window's thread:
// the manager's events arrive on a connection's reader thread and are posted
// here; the window's message loop drains the queue on its own thread, so event
// handlers run where the window's objects live. Each thread has one queue.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace pelmora {

class TEventQueue {
 public:
  using Task = std::function<void()>;

  // The queue of the calling thread; shared, so that a connection may hold it
  // (weakly) while its thread runs.
  static std::shared_ptr<TEventQueue> ForCurrentThread();

  // Safe from any thread.
  void Post(Task task);
  // Called (on the posting thread) after each Post, so a message loop that
  // sleeps elsewhere can be woken; empty removes it.
  void SetWakeup(std::function<void()> wakeup);
  // Runs the tasks posted so far, in order, on the calling thread; answers how many ran.
  std::size_t Drain();
  // Waits up to `timeout` for a task, then drains; answers how many ran.
  std::size_t WaitAndDrain(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> tasks_;
  std::function<void()> wakeup_;
};

}  // namespace pelmora
