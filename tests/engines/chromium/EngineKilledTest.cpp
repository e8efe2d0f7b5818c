// Chromium killed while the engine waits for a read: that read and every
// later member of its pages and elements fail with kElementGone and one
// reason, nothing waits for ever, and no process is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "ChromiumWindow.h"
#include "platform/dom/DomError.h"
#include "support/DomFailure.h"

namespace pelmora::chromium {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using pelmora::testing::FailureOf;

TEST(ChromiumKilled, DuringAReadEveryPageAndElementIsGoneAndNoProcessIsLeft) {
  SKIP_WITHOUT_CHROMIUM();
  auto chromium = TChromium::Launch();
  pid_t pid = chromium->Process().Pid();
  {
    TChromiumWindow window(chromium);
    // The page stops answering a little after its button was clicked (not
    // at a set time after it loaded: a loaded machine may read it later).
    auto document = window.Load(R"html(<form id=f><input id=a name=a value=kept>
      <button id=b type=button onclick="setTimeout(() => { for (;;) {} }, 200)">busy</button>
      </form>)html");
    auto a = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"a");
    auto form = TChromiumWindow::ById<dom::IHTMLFormElement>(document, u"f");
    ASSERT_TRUE(a && form);
    EXPECT_EQ(a->Value(), u"kept");
    TChromiumWindow::ById(document, u"b")->Click();
    std::this_thread::sleep_for(500ms);
    std::thread killer([pid] {
      std::this_thread::sleep_for(500ms);
      ::kill(pid, SIGKILL);
    });
    auto start = Clock::now();
    // A read the busy page cannot answer, until Chromium is gone.
    EXPECT_EQ(FailureOf([&] { document->Title(); }), dom::kElementGone);
    killer.join();
    EXPECT_LT(Clock::now() - start, 10s) << "the read hung";
    // What was read before is not answered any more either.
    EXPECT_EQ(FailureOf([&] { a->Value(); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { a->SetValue(u"x"); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { form->Length(); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { document->MutationCount(); }), dom::kElementGone);
    EXPECT_EQ(FailureOf([&] { document->Forms(); }), dom::kElementGone);
    EXPECT_TRUE(window.Host().WaitUntilIdle(5s));
    EXPECT_NE(window.Host().GoneReason(), "");
  }
  chromium.reset();
  // Reaped: the pid is no child of ours any more, and its group is empty.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(kill(-pid, 0), -1);
}

}  // namespace
}  // namespace pelmora::chromium
