/*
 * Tests that TTimer ticks through the thread's TMessageLoop. An enabled timer with a handler is
 * pending on the loop, and each tick calls OnTimer with the timer as sender. Disabling clears the
 * pending timer, a destroyed timer never ticks, and enabling without a loop throws EFormsError.
 */
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"

namespace pelmora::forms {
namespace {

using namespace std::chrono_literals;

TEST(Timer, RepeatsOnTheWindowLoopUntilDisabled) {
  win::TMessageLoop loop;
  TForm form("Form");
  auto& timer = form.AddComponent<TTimer>("Timer");
  timer.SetEnabled(false);
  timer.SetInterval(5ms);
  int ticks = 0;
  timer.SetOnTimer([&](TComponent& sender) {
    EXPECT_EQ(&sender, &timer);
    // Disabling from inside the third tick leaves nothing pending afterwards.
    if (++ticks == 3) timer.SetEnabled(false);
  });
  EXPECT_FALSE(loop.HasPendingTimers()) << "a disabled timer waits for nothing";
  timer.SetEnabled(true);
  EXPECT_TRUE(loop.RunUntil([&] { return ticks == 3; }, 5s));
  EXPECT_FALSE(loop.HasPendingTimers());
}

TEST(Timer, FreedTimerNeverFires) {
  win::TMessageLoop loop;
  int ticks = 0;
  {
    TTimer timer;
    timer.SetInterval(1ms);
    timer.SetOnTimer([&](TComponent&) { ++ticks; });
  }
  // Twenty milliseconds would allow many 1 ms ticks had the timer outlived its scope.
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 20ms));
  EXPECT_EQ(ticks, 0);
}

TEST(Timer, NeedsAMessageLoopToRun) {
  TTimer timer;
  timer.SetEnabled(false);
  timer.SetOnTimer([](TComponent&) {});
  EXPECT_THROW(timer.SetEnabled(true), EFormsError);
}

}  // namespace
}  // namespace pelmora::forms
