#include "platform/win/WindowThread.h"

namespace pelmora::win {

TWindowThread::TWindowThread() {
  std::promise<TMessageLoop*> started;
  auto ready = started.get_future();
  thread_ = std::thread([&started] {
    TMessageLoop loop;
    started.set_value(&loop);
    loop.Run();
  });
  loop_ = ready.get();
}

namespace {
// How often a task waiting for the loop's top level looks again.
constexpr auto kOutermostRetry = std::chrono::milliseconds(10);
}  // namespace

void TWindowThread::InvokeOutermost(const std::function<void()>& function) {
  std::promise<void> done;
  auto result = done.get_future();
  // Lives until the result is taken, which is after its last run.
  Task attempt;
  attempt = [&] {
    if (loop_->Depth() > 1) {
      loop_->SetTimer(kOutermostRetry, attempt);
      return;
    }
    try {
      function();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  };
  loop_->Post(attempt);
  result.get();
}

TWindowThread::~TWindowThread() {
  loop_->Quit();
  thread_.join();
}

}  // namespace pelmora::win
