// The BiDi client and the engine against a real headless Firefox: calls and
// protocol errors, a missing browser, and Firefox dying in the middle of a
// session (every call, page and element then fails with one
// reason, and no process is left).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <future>
#include <thread>

#include "engines/firefox/BrowserHost.h"
#include "engines/firefox/Firefox.h"
#include "platform/com/WideText.h"
#include "platform/dom/Dom.h"
#include "platform/dom/DomError.h"
#include "support/DomFailure.h"

namespace pelmora::firefox {
namespace {

using namespace std::chrono_literals;

// Used as a test's first statement, the macro skips the rest of the test through GTEST_SKIP when
// FirefoxAvailable() is false, and names the executable it looked for.
#define SKIP_WITHOUT_FIREFOX() \
  if (!FirefoxAvailable()) GTEST_SKIP() << "Firefox is not installed (" << FirefoxExecutable() << ")"

using pelmora::testing::FailureOf;

TEST(Firefox, AnswersCallsFromSeveralThreadsAndReportsProtocolErrors) {
  SKIP_WITHOUT_FIREFOX();
  auto firefox = TFirefox::Launch();
  EXPECT_FALSE(firefox->Version().empty());
  auto& bidi = firefox->Connection();
  std::vector<std::future<int>> answers;
  // One tab is created before the threads start, so the six calls below share one context and
  // compete only for the connection.
  auto tab = bidi.Call("browsingContext.create", {{"type", "tab"}})["context"];
  // Each task runs on its own thread and evaluates i*3 in the shared tab; task 4, for example,
  // sends "4*3" and must get 12, so an answer matched to the wrong call shows up as a wrong
  // number.
  for (int i = 0; i < 6; ++i)
    answers.push_back(std::async(std::launch::async, [&, i] {
      auto result = bidi.Call("script.evaluate", {{"expression", std::to_string(i) + "*3"},
                                                  {"target", {{"context", tab}}},
                                                  {"awaitPromise", false}});
      return result["result"]["value"].get<int>();
    }));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(answers[i].get(), i * 3);
  try {
    // A navigate to an unknown context id must throw TProtocolError carrying the protocol's error
    // name; any other exception type is not caught here.
    bidi.Call("browsingContext.navigate", {{"context", "no-such-context"}, {"url", "about:blank"}});
    FAIL() << "an unknown context answered";
  } catch (const TProtocolError& error) {
    EXPECT_EQ(error.Name(), "no such frame");
  }
}

TEST(Firefox, AMissingBrowserIsOneClearError) {
  // No skip is needed: the path does not exist, so Launch must fail with this exact message
  // whether or not Firefox is installed.
  TLaunchOptions options;
  options.executable = "/nonexistent/firefox";
  try {
    TFirefox::Launch(options);
    FAIL() << "a missing browser started";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot start Firefox: /nonexistent/firefox is not installed");
  }
}

TEST(Firefox, KilledDuringAReadEveryPageAndElementIsGoneAndNoProcessIsLeft) {
  SKIP_WITHOUT_FIREFOX();
  auto firefox = TFirefox::Launch();
  // The pid is taken now because the process is killed and reaped before the checks at the end
  // that use it.
  pid_t pid = firefox->Process().Pid();
  {
    // The host, the loop and every DOM pointer live in this block, so they are destroyed before
    // firefox.reset() and the final checks.
    win::TMessageLoop loop;
    TFirefoxHost host(loop, firefox, remote::TPageOptions{false, false});
    // The page stops answering a little after its button was clicked.
    host.Pages().AddPage(u"http://test.example/", R"html(<form id=f><input id=a name=a value=kept>
      <button type=button onclick="setTimeout(() => { for (;;) {} }, 200)">busy</button></form>)html");
    auto browser = host.CreateBrowser();
    browser->Navigate(u"http://test.example/");
    ASSERT_TRUE(host.WaitUntilIdle(30s));
    auto document = browser->Document().query<dom::IHTMLDocument2>();
    ASSERT_TRUE(document);
    auto form = document->Forms()->Item(0).query<dom::IHTMLFormElement>();
    ASSERT_TRUE(form);
    auto a = form->Item(0).query<dom::IHTMLInputElement>();
    EXPECT_EQ(a->Value(), u"kept");
    form->Item(1)->Click();
    // Waiting 500 ms lets the 200 ms timer fire, so the page is already looping when the read
    // below starts.
    std::this_thread::sleep_for(500ms);
    // Firefox is killed while the main thread is blocked in Title(); the read must then end with
    // kElementGone instead of waiting for an answer that never comes.
    std::thread killer([&firefox] {
      std::this_thread::sleep_for(500ms);
      firefox->Process().Kill();
    });
    auto start = std::chrono::steady_clock::now();
    // A read the busy page cannot answer, until Firefox is gone.
    EXPECT_EQ(FailureOf([&] { document->Title(); }), dom::kElementGone);
    killer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the read hung";
    // Once Firefox is gone, reads, writes and counts on objects obtained earlier all fail with the
    // same reason.
    EXPECT_EQ(FailureOf([&] { a->Value(); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { a->SetValue(u"x"); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { form->Length(); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { document->MutationCount(); }), dom::kElementGone);
    EXPECT_TRUE(host.WaitUntilIdle(5s));
    EXPECT_NE(host.GoneReason(), "");
  }
  firefox.reset();
  // -1 from waitpid means the child was already reaped, and -1 from kill(-pid, 0) means no process
  // is left in the group with that id.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(kill(-pid, 0), -1);
}

}  // namespace
}  // namespace pelmora::firefox
