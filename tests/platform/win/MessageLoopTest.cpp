#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/win/MessageLoop.h"
#include "platform/win/WindowHandle.h"
#include "platform/win/WindowThread.h"

namespace pelmora::win {
namespace {

using namespace std::chrono_literals;

TEST(MessageLoop, RunsPostedTasksInOrderIncludingThoseTheyPost) {
  TMessageLoop loop;
  EXPECT_EQ(TMessageLoop::Current(), &loop);
  std::string trace;
  loop.Post([&] {
    trace += "a";
    loop.Post([&] { trace += "c"; });
  });
  loop.Post([&] { trace += "b"; });
  EXPECT_EQ(loop.RunUntilIdle(), 3u);
  EXPECT_EQ(trace, "abc");
}

TEST(MessageLoop, TimersRunWhenDueAndCanBeKilled) {
  TMessageLoop loop;
  std::string trace;
  loop.SetTimer(20ms, [&] { trace += "late"; });
  TimerId killed = loop.SetTimer(1ms, [&] { trace += "killed"; });
  loop.SetTimer(0ms, [&] { trace += "now;"; });
  EXPECT_TRUE(loop.KillTimer(killed));
  EXPECT_FALSE(loop.KillTimer(killed));
  EXPECT_TRUE(loop.RunUntil([&] { return trace.size() >= 8; }, 5s));
  EXPECT_EQ(trace, "now;late");
  EXPECT_FALSE(loop.HasPendingTimers());
}

TEST(WindowThread, RunsTasksOnItsOwnThreadAndReachesItThroughTheWindowHandle) {
  TWindowThread thread;
  auto caller = std::this_thread::get_id();
  EXPECT_NE(thread.Invoke([] { return std::this_thread::get_id(); }), caller);
  HWND window = thread.Invoke([&] { return CreateWindowHandle(*TMessageLoop::Current()); });
  EXPECT_EQ(WindowLoop(window), &thread.Loop());
  std::promise<bool> ran;
  EXPECT_TRUE(
      PostToWindow(window, [&] { ran.set_value(TMessageLoop::Current() == &thread.Loop()); }));
  EXPECT_TRUE(ran.get_future().get());
  DestroyWindowHandle(window);
  EXPECT_FALSE(PostToWindow(window, [] {}));
  EXPECT_THROW(thread.Invoke([]() -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace pelmora::win
