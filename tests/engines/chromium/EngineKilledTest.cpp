// Chromium killed while the engine waits for a read: that read and every
// later member of its pages and elements fail with kElementGone and one
// reason, nothing waits for ever, and no process is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "ChromiumWindow.h"
#include "platform/dom/DomError.h"

namespace pelmora::chromium {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs the member and answers the dom error it failed with (S_OK if none).
template <class F>
com::HRESULT FailureOf(F&& member) {
  try {
    member();
  } catch (const com::OleException& error) {
    return error.errorCode();
  }
  return com::S_OK;
}

TEST(ChromiumKilled, DuringAReadEveryPageAndElementIsGoneAndNoProcessIsLeft) {
  SKIP_WITHOUT_CHROMIUM();
  auto chromium = TChromium::Launch();
  pid_t pid = chromium->Process().Pid();
  {
    TChromiumWindow window(chromium);
    // The page stops answering a little after it loaded.
    auto document = window.Load(R"(<form id=f><input id=a name=a value=kept></form>
      <script>addEventListener('load', () => setTimeout(() => { for (;;) {} }, 300));</script>)");
    auto a = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"a");
    auto form = TChromiumWindow::ById<dom::IHTMLFormElement>(document, u"f");
    ASSERT_TRUE(a && form);
    EXPECT_EQ(a->Value(), u"kept");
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
