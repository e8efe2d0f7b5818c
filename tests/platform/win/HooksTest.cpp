/*
 * Tests window hook chains and parent chains. WH_CALLWNDPROCRET hooks run newest first, after the
 * window procedure, and see its result. WH_GETMESSAGE hooks see only posted messages, retrieved on
 * the thread that installed them. The hook procedures append to a shared trace that SetUp clears;
 * firstHook and secondHook are globals because First and Second pass their own handle to
 * CallNextHookEx. Each test gets its own message loop and window, and the window is destroyed with
 * the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Hooks.h"
#include "platform/win/WindowThread.h"

namespace pelmora::win {
namespace {

std::vector<std::string> trace;
HHOOK firstHook = 0, secondHook = 0;

LRESULT First(int code, WPARAM wParam, LPARAM lParam) {
  auto* ret = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  // CWPRETSTRUCT carries both the message and the procedure's result, so this records both of
  // them.
  trace.push_back("first " + std::to_string(ret->message) + "=" + std::to_string(ret->lResult));
  return CallNextHookEx(firstHook, code, wParam, lParam);
}

LRESULT Second(int code, WPARAM wParam, LPARAM lParam) {
  trace.push_back("second");
  return CallNextHookEx(secondHook, code, wParam, lParam);
}

LRESULT Retrieved(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  trace.push_back("get " + std::to_string(msg->message) + " " + std::to_string(wParam));
  return CallNextHookEx(0, code, wParam, lParam);
}

struct HooksTest : ::testing::Test {
  void SetUp() override { trace.clear(); }
  TMessageLoop loop;
  HWND window = CreateWindowHandle(loop);
  ~HooksTest() override { DestroyWindowHandle(window); }
};

TEST_F(HooksTest, ChainsRunNewestFirstAndSeeTheProcedureResult) {
  // Every message answers twice its number, so message 21 yields 42.
  SetWindowProc(window, [](UINT message, WPARAM, LPARAM) { return LRESULT(message * 2); });
  firstHook = SetWindowsHookEx(WH_CALLWNDPROCRET, &First, GetCurrentThreadId());
  secondHook = SetWindowsHookEx(WH_CALLWNDPROCRET, &Second, GetCurrentThreadId());
  EXPECT_EQ(SendMessage(window, 21, 0, 0), 42);
  // The later hook runs first and then passes on to the earlier one.
  EXPECT_EQ(trace, (std::vector<std::string>{"second", "first 21=42"}));

  EXPECT_TRUE(UnhookWindowsHookEx(secondHook));
  // A second unhook of the same handle fails.
  EXPECT_FALSE(UnhookWindowsHookEx(secondHook));
  trace.clear();
  SendMessage(window, 5, 0, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"first 5=10"}));
  UnhookWindowsHookEx(firstHook);
}

TEST_F(HooksTest, GetMessageHooksSeePostedMessagesOnlyAndOnlyOnTheirThread) {
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, &Retrieved, GetCurrentThreadId());
  std::vector<UINT> delivered;
  SetWindowProc(window, [&](UINT message, WPARAM, LPARAM) {
    delivered.push_back(message);
    return LRESULT(0);
  });
  SendMessage(window, 7, 0, 0);
  PostMessage(window, 0x501, 3, 4);
  loop.RunUntilIdle();
  // Only the posted 0x501, which is 1281, is seen, while the sent 7 bypasses the hook; wParam 1
  // marks the message as removed from the queue.
  EXPECT_EQ(trace, (std::vector<std::string>{"get 1281 1"}));
  EXPECT_EQ(delivered, (std::vector<UINT>{7, 0x501}));

  // A window of another thread runs that thread's hooks, not these.
  trace.clear();
  TWindowThread other;
  HWND otherWindow = other.Invoke([&] { return CreateWindowHandle(other.Loop()); });
  PostMessage(otherWindow, 0x501, 0, 0);
  // Running an empty task on the other thread gives its loop a turn at the posted message before
  // the trace is checked.
  other.Invoke([] {});
  EXPECT_TRUE(trace.empty());
  DestroyWindowHandle(otherWindow);
  UnhookWindowsHookEx(hook);
}

TEST_F(HooksTest, RootWindowIsTheTopOfTheParentChain) {
  HWND child = CreateWindowHandle(loop), grandChild = CreateWindowHandle(loop);
  SetParentWindow(child, window);
  SetParentWindow(grandChild, child);
  EXPECT_EQ(GetRootWindow(grandChild), window);
  EXPECT_EQ(GetRootWindow(window), window);
  // A null window has no root and gives 0.
  EXPECT_EQ(GetRootWindow(0), 0u);
  // The unknown hook type 99 is refused with a null handle.
  EXPECT_EQ(SetWindowsHookEx(99, &Second, GetCurrentThreadId()), 0u);
  DestroyWindowHandle(child);
  DestroyWindowHandle(grandChild);
}

}  // namespace
}  // namespace pelmora::win
