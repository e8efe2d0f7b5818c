#include <gtest/gtest.h>

#include <thread>

#include "common/ManagerEventPump.h"

namespace pelmora::testing {
namespace {

struct Fired {
  std::vector<std::pair<com::DISPID, std::int32_t>> events;
  TManagerEventPump::Firing Recorder() {
    return [this](com::DISPID id, std::vector<com::Variant>& args) {
      events.emplace_back(id, args.empty() ? -1 : args[0].asInt32());
    };
  }
};

// A window that does not run its loop for a while: what waits stays bounded,
// repeated events wait once, the loop holds one task, and the events fire in
// order on the loop's thread when it runs.
TEST(ManagerEventPumpTest, AWindowThatDoesNotRunItsLoopKeepsABoundedQueue) {
  win::TMessageLoop loop;
  Fired fired;
  auto pump = std::make_shared<TManagerEventPump>(&loop, fired.Recorder());
  std::thread reader([&] {
    for (int round = 0; round < 3; ++round)
      for (std::int32_t i = 0; i < 1000; ++i) pump->Push(204, {com::Variant(i)});
  });
  reader.join();
  EXPECT_EQ(pump->PendingCount(), kMaxPendingEvents);
  EXPECT_EQ(loop.RunUntilIdle(), 1u);
  ASSERT_EQ(fired.events.size(), kMaxPendingEvents);
  EXPECT_EQ(fired.events.front().second, 1000 - static_cast<std::int32_t>(kMaxPendingEvents));
  EXPECT_EQ(fired.events.back().second, 999);
}

TEST(ManagerEventPumpTest, EqualWaitingEventsFireOnceAndClosingDropsTheRest) {
  win::TMessageLoop loop;
  Fired fired;
  auto pump = std::make_shared<TManagerEventPump>(&loop, fired.Recorder());
  pump->Push(204, {});
  pump->Push(204, {});
  pump->Push(203, {com::Variant(1)});
  pump->Push(203, {com::Variant(0)});
  loop.RunUntilIdle();
  EXPECT_EQ(fired.events.size(), 3u);
  pump->Push(201, {});
  pump->Close();
  loop.RunUntilIdle();
  EXPECT_EQ(fired.events.size(), 3u);
}

TEST(ManagerEventPumpTest, WithoutALoopEventsAreDropped) {
  Fired fired;
  auto pump = std::make_shared<TManagerEventPump>(nullptr, fired.Recorder());
  pump->Push(201, {});
  EXPECT_EQ(pump->PendingCount(), 0u);
}

}  // namespace
}  // namespace pelmora::testing
