/*
 * Tests the task loop: posted tasks and timers run in order, and nested runs are counted by Depth.
 * TWindowThread is tested as well: it runs work on a thread of its own, which can also be reached
 * through a window handle. A newly constructed TMessageLoop is the creating thread's Current()
 * loop, and the tests rely on this when tasks post to it or read it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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
    // A task posted from inside a running task still runs in the same RunUntilIdle call, after the
    // tasks posted before it: a, b, then c, for a count of 3.
    loop.Post([&] { trace += "c"; });
  });
  loop.Post([&] { trace += "b"; });
  EXPECT_EQ(loop.RunUntilIdle(), 3u);
  EXPECT_EQ(trace, "abc");
}

TEST(MessageLoop, TimersRunWhenDueAndCanBeKilled) {
  TMessageLoop loop;
  std::string trace;
  // Timers run by due time, not in the order they were set: the 0 ms timer first, the 20 ms one
  // later, and the killed one never.
  loop.SetTimer(20ms, [&] { trace += "late"; });
  TimerId killed = loop.SetTimer(1ms, [&] { trace += "killed"; });
  loop.SetTimer(0ms, [&] { trace += "now;"; });
  EXPECT_TRUE(loop.KillTimer(killed));
  // Killing the same timer a second time answers false.
  EXPECT_FALSE(loop.KillTimer(killed));
  // "now;late" is 8 characters, which is why RunUntil waits for a size of 8.
  EXPECT_TRUE(loop.RunUntil([&] { return trace.size() >= 8; }, 5s));
  EXPECT_EQ(trace, "now;late");
  // After both timers have run, none remain pending, so each fired once.
  EXPECT_FALSE(loop.HasPendingTimers());
}

TEST(MessageLoop, CountsTheTasksRunningOneInsideAnother) {
  TMessageLoop loop;
  std::vector<int> depths;
  // The outer task runs at depth 1. Its own RunUntilIdle runs the inner task at depth 2, and depth
  // is back to 1 when the outer task resumes. Outside any task it is 0.
  loop.Post([&] {
    depths.push_back(loop.Depth());
    loop.Post([&] { depths.push_back(loop.Depth()); });
    loop.RunUntilIdle();
    depths.push_back(loop.Depth());
  });
  EXPECT_EQ(loop.Depth(), 0);
  loop.RunUntilIdle();
  EXPECT_EQ(depths, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(loop.Depth(), 0);
}

// A task that waits in a nested loop (as a dialog does) is still on the
// stack: what would tear its objects down runs only after it returned.
TEST(WindowThread, InvokeOutermostWaitsForTheTaskThatTurnsTheLoop) {
  TWindowThread thread;
  std::atomic<bool> waiting{false}, release{false};
  std::string trace;
  thread.Post([&] {
    waiting = true;
    // RunUntil turns a nested loop inside this task, so the task stays on the stack until release
    // is set.
    thread.Loop().RunUntil([&] { return release.load(); }, 5s);
    trace += "dialog returned;";
  });
  while (!waiting) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    release = true;
    // The empty task gives the window thread's loop something to run after release is set.
    thread.Post([] {});
  });
  // Called while the posted task still waits in its nested loop; the expected trace shows it ran
  // only after that task had returned.
  thread.InvokeOutermost([&] { trace += "torn down"; });
  releaser.join();
  EXPECT_EQ(trace, "dialog returned;torn down");
}

TEST(WindowThread, RunsTasksOnItsOwnThreadAndReachesItThroughTheWindowHandle) {
  TWindowThread thread;
  auto caller = std::this_thread::get_id();
  // Invoke answers the task's result, here the id of the thread that ran it.
  EXPECT_NE(thread.Invoke([] { return std::this_thread::get_id(); }), caller);
  // The handle is made on the window thread, with that thread's current loop.
  HWND window = thread.Invoke([&] { return CreateWindowHandle(*TMessageLoop::Current()); });
  // WindowLoop maps the handle back to the loop it was made with.
  EXPECT_EQ(WindowLoop(window), &thread.Loop());
  std::promise<bool> ran;
  // PostToWindow answers true when the task was queued; the promise carries whether the task saw
  // the thread's loop as current.
  EXPECT_TRUE(
      PostToWindow(window, [&] { ran.set_value(TMessageLoop::Current() == &thread.Loop()); }));
  EXPECT_TRUE(ran.get_future().get());
  DestroyWindowHandle(window);
  // Once the handle is destroyed, posting to it answers false.
  EXPECT_FALSE(PostToWindow(window, [] {}));
  // An exception thrown by an invoked task reaches the caller of Invoke.
  EXPECT_THROW(thread.Invoke([]() -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace pelmora::win
