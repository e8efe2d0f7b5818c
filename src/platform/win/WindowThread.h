#pragma once
// One thread per browser window: the thread owns a message loop and runs it
// until the window thread is stopped; everything of the window is created and
// used on it through Post and Invoke.
#include <functional>
#include <future>
#include <thread>

#include "platform/win/MessageLoop.h"

namespace pelmora::win {

class TWindowThread {
 public:
  TWindowThread();
  // Stops the loop after the running task and joins the thread.
  ~TWindowThread();
  TWindowThread(const TWindowThread&) = delete;
  TWindowThread& operator=(const TWindowThread&) = delete;

  TMessageLoop& Loop() { return *loop_; }
  void Post(Task task) { loop_->Post(std::move(task)); }

  // Runs the function on the window's thread and waits for its result; an
  // exception it throws is thrown here.
  template <class F>
  auto Invoke(F&& function) -> decltype(function()) {
    using R = decltype(function());
    std::packaged_task<R()> task(std::forward<F>(function));
    auto result = task.get_future();
    loop_->Post([&task] { task(); });
    return result.get();
  }
  // As Invoke, but the function runs only at the loop's top level, once no
  // task that turned the loop beneath it (a dialog's wait, a wait for a
  // page) is still running: what it tears down is no longer on the stack.
  void InvokeOutermost(const std::function<void()>& function);

 private:
  TMessageLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace pelmora::win
