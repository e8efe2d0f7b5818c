/*
 * A per-thread task loop. Constructing a TMessageLoop makes it the thread's current loop, and
 * destroying it restores the one before, so loops nest like a stack. Post, SetTimer, KillTimer and
 * Quit work under mutex_ and wake a waiting loop. Next hands out posted tasks before any due
 * timer; Run, RunUntilIdle and RunUntil differ in how long they wait and when they stop.
 */
#include "platform/win/MessageLoop.h"

namespace pelmora::win {

namespace {
thread_local TMessageLoop* currentLoop = nullptr;
}

TMessageLoop::TMessageLoop() : previous_(currentLoop) { currentLoop = this; }

TMessageLoop::~TMessageLoop() { currentLoop = previous_; }

TMessageLoop* TMessageLoop::Current() { return currentLoop; }

void TMessageLoop::Post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

TimerId TMessageLoop::SetTimer(std::chrono::milliseconds delay, Task task) {
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = nextTimer_++;
    timers_.emplace(id, Timer{Clock::now() + delay, std::move(task)});
  }
  wake_.notify_one();
  return id;
}

bool TMessageLoop::KillTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  return timers_.erase(id) > 0;
}

void TMessageLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
}

bool TMessageLoop::HasPendingTimers() const {
  std::lock_guard lock(mutex_);
  return !timers_.empty();
}

Task TMessageLoop::Next(bool wait, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!tasks_.empty()) {
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      return task;
    }
    auto now = Clock::now();
    auto earliest = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (earliest == timers_.end() || it->second.due < earliest->second.due) earliest = it;
    // Only a timer that is due runs, and it is removed first, so each timer fires once. Of timers
    // due at the same instant, the first in map order wins.
    if (earliest != timers_.end() && earliest->second.due <= now) {
      Task task = std::move(earliest->second.task);
      timers_.erase(earliest);
      return task;
    }
    // A Quit makes Next answer an empty task without clearing quit_; Run clears it.
    if (!wait || quit_ || now >= deadline) return {};
    auto until = deadline;
    if (earliest != timers_.end() && earliest->second.due < until) until = earliest->second.due;
    // Sleeps until the deadline or the earliest timer, whichever comes first; Post, SetTimer and
    // Quit wake it early, and the loop looks again after any wake.
    wake_.wait_until(lock, until);
    if (quit_) return {};
  }
}

void TMessageLoop::Dispatch(const Task& task) {
  struct Level {
    int& depth;
    explicit Level(int& d) : depth(d) { ++depth; }
    ~Level() { --depth; }
  } level(depth_);
  task();
}

void TMessageLoop::Run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (quit_) {
        quit_ = false;
        return;
      }
    }
    Task task = Next(true, Clock::time_point::max());
    if (task) Dispatch(task);
  }
}

std::size_t TMessageLoop::RunUntilIdle() {
  std::size_t count = 0;
  // The deadline is now, so Next never waits, and the count covers only tasks and timers ready at
  // each call.
  while (Task task = Next(false, Clock::now())) {
    Dispatch(task);
    ++count;
  }
  return count;
}

bool TMessageLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!done()) {
    // At the deadline, done is asked once more, so a condition met by the last task still counts.
    if (Clock::now() >= deadline) return done();
    Task task = Next(true, deadline);
    if (task) Dispatch(task);
    // A Quit during RunUntil only cuts the current wait short and is then dropped, so it does not
    // end an enclosing Run.
    std::lock_guard lock(mutex_);
    quit_ = false;
  }
  return true;
}

}  // namespace pelmora::win
