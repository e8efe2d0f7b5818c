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

TWindowThread::~TWindowThread() {
  loop_->Quit();
  thread_.join();
}

}  // namespace pelmora::win
