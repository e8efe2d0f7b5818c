#pragma once
// The message queue of one thread: tasks posted from any thread run on the
// queue's thread in the order posted; timers post their task when due.
// A window's objects live on its thread and are touched only by its loop.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace pelmora::win {

using Task = std::function<void()>;
using TimerId = std::uint32_t;

class TMessageLoop {
 public:
  TMessageLoop();
  ~TMessageLoop();
  TMessageLoop(const TMessageLoop&) = delete;
  TMessageLoop& operator=(const TMessageLoop&) = delete;

  // The loop of the calling thread, or null when it has none.
  static TMessageLoop* Current();

  // Thread-safe.
  void Post(Task task);
  // Runs the task once after the delay, on the loop's thread. Thread-safe.
  TimerId SetTimer(std::chrono::milliseconds delay, Task task);
  // True when the timer was pending.
  bool KillTimer(TimerId id);
  // Ends Run() after the task that is running. Thread-safe.
  void Quit();

  // Dispatches tasks and due timers until Quit.
  void Run();
  // Dispatches every task that is ready, and those they post, until none is
  // left; timers that are not yet due stay. Answers the number run.
  std::size_t RunUntilIdle();
  // Dispatches until the predicate holds or the time is up (timers included);
  // answers the predicate's last value.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  bool HasPendingTimers() const;
  // How many tasks are running on the loop's thread, each dispatched by the
  // nested dispatch of the one before (a dialog's or a page load's wait):
  // 1 inside a task that Run dispatched, 0 outside any task.
  int Depth() const { return depth_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    Clock::time_point due;
    Task task;
  };
  // Takes the next ready task; waits until `deadline` when none is ready and
  // `wait` is set. Null when nothing ran.
  Task Next(bool wait, Clock::time_point deadline);
  // Runs a task dispatched by this loop, counted in Depth.
  void Dispatch(const Task& task);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  bool quit_ = false;
  TMessageLoop* previous_ = nullptr;
  // Touched on the loop's thread only.
  int depth_ = 0;
};

}  // namespace pelmora::win
