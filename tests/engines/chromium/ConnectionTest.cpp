// The DevTools client against a real headless Chromium: calls and replies,
// errors, events of a session, and Chromium dying in the middle of a session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <future>

#include "ChromiumWindow.h"
#include "engines/chromium/Chromium.h"
#include "engines/chromium/Targets.h"

namespace pelmora::chromium {
namespace {

// Eight tasks call Runtime.evaluate at once on one page session, and each future must hold its own
// product: task 5 evaluates "5*3" and must get 15, whatever order the replies come back in.
TEST(Connection, MatchesRepliesToCallsAndReportsProtocolErrors) {
  SKIP_WITHOUT_CHROMIUM();
  auto chromium = TChromium::Launch();
  // Only the presence of "Chrome/" in the product string is checked, not any version.
  EXPECT_NE(chromium->Product().find("Chrome/"), std::string::npos);
  auto& cdp = chromium->Connection();
  auto page = OpenPage(cdp);
  // Calls from several threads at once each get their own answer.
  std::vector<std::future<int>> answers;
  for (int i = 0; i < 8; ++i)
    answers.push_back(std::async(std::launch::async, [&, i] {
      auto result =
          cdp.Call("Runtime.evaluate", {{"expression", std::to_string(i) + "*3"}}, page.sessionId);
      return result["result"]["value"].get<int>();
    }));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(answers[i].get(), i * 3);
  try {
    cdp.Call("No.suchMethod");
    FAIL() << "an unknown method answered";
  } catch (const TProtocolError& error) {
    // The unknown method must surface as a TProtocolError carrying the protocol's error code, with
    // the method's name in its message.
    EXPECT_EQ(error.Code(), -32601);
    EXPECT_NE(std::string(error.what()).find("No.suchMethod"), std::string::npos);
  }
  ClosePage(cdp, page.targetId);
}

TEST(Connection, DeliversEventsOfASessionInOrder) {
  SKIP_WITHOUT_CHROMIUM();
  auto chromium = TChromium::Launch();
  auto& cdp = chromium->Connection();
  auto page = OpenPage(cdp);
  // seen is shared with the subscription's callback, so every touch of it, there and below, holds
  // this mutex.
  std::mutex mutex;
  std::vector<std::string> seen;
  std::promise<void> loaded;
  auto id = cdp.Subscribe(page.sessionId, [&](const std::string& method, const Json&) {
    std::lock_guard lock(mutex);
    seen.push_back(method);
    if (method == "Page.loadEventFired") loaded.set_value();
  });
  // Page events are only sent once the Page domain is enabled, so this call has to come before the
  // navigation.
  cdp.Call("Page.enable", {}, page.sessionId);
  cdp.Call("Page.navigate", {{"url", "data:text/html,<p>hello"}}, page.sessionId);
  ASSERT_EQ(loaded.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  cdp.Unsubscribe(id);
  std::lock_guard lock(mutex);
  auto navigated = std::find(seen.begin(), seen.end(), "Page.frameNavigated");
  auto load = std::find(seen.begin(), seen.end(), "Page.loadEventFired");
  // The load event is known to be in seen because the promise was set; if frameNavigated were
  // missing, find would return end(), which lies after load, and the check would fail.
  EXPECT_TRUE(navigated < load);
}

TEST(Connection, ChromiumKilledMidSessionFailsEveryCallWithOneReasonAndLeavesNoProcess) {
  SKIP_WITHOUT_CHROMIUM();
  auto chromium = TChromium::Launch();
  auto& cdp = chromium->Connection();
  auto page = OpenPage(cdp);
  pid_t pid = chromium->Process().Pid();
  std::atomic<int> closedCalls{0};
  cdp.OnClosed([&](const std::string&) { ++closedCalls; });
  // A call that will never be answered: the page waits in a loop.
  auto blocked = std::async(std::launch::async, [&] {
    // The endless loop keeps the page's script busy, so this call can only end when the connection
    // closes.
    return cdp.Call("Runtime.evaluate", {{"expression", "for(;;){}"}}, page.sessionId);
  });
  // The pause gives the blocked call time to be sent before the process is killed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  chromium->Process().Kill();
  ASSERT_EQ(blocked.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the call hung";
  EXPECT_THROW(blocked.get(), TConnectionClosed);
  EXPECT_THROW(cdp.Call("Browser.getVersion"), TConnectionClosed);
  EXPECT_TRUE(cdp.Closed());
  EXPECT_FALSE(cdp.CloseReason().empty());
  // The closed handler must run exactly once, although both the pending call and the later one
  // fail.
  EXPECT_EQ(closedCalls.load(), 1);
  chromium.reset();
  // Reaped: the pid is no child of ours any more, and its group is empty.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(kill(-pid, 0), -1);
}

// No skip here: the launch is expected to fail before any browser would start.
TEST(Connection, AMissingBrowserIsOneClearError) {
  TLaunchOptions options;
  options.executable = "/nonexistent/chromium";
  try {
    TChromium::Launch(options);
    FAIL() << "a missing browser started";
  } catch (const std::runtime_error& error) {
    // The whole message is compared, so its exact wording is part of what is tested.
    EXPECT_EQ(std::string(error.what()),
              "cannot start Chromium: /nonexistent/chromium is not installed");
  }
}

}  // namespace
}  // namespace pelmora::chromium
