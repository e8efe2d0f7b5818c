// While a dialog of a window waits for the user, everything else may still
// happen in that window: the page navigates, a frame loads, the manager
// quits or tells of a change, the console runs another command, the window
// closes. Each modal dialog meets each of these, and then is cancelled:
// the session goes on (or ends, when the window closed) without a crash.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "host/BrowseSessionFixture.h"
#include "host/engine/BrowserEngine.h"

namespace pelmora::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One modal dialog: how it is opened on framed.html, what the session says
// while it waits, and the answer that cancels it.
struct TModal {
  const char* name;
  const char* tag;  // the test's name for it
  bool locked;      // the vault is locked while it is open
  const char* open;
  const char* waits;
  const char* cancel;
  const char* ends;   // what the session says when the dialog has gone
  const char* shown;  // what `show` prints of it while it waits
};

const TModal kModals[] = {
    {"password prompt of the fill chooser", "password_prompt", true, "action \"Fill form\"\n",
     "dialog EnterPasswordForm waits", "answer click CancelButton\n",
     "dialog EnterPasswordForm closed", "EnterPasswordForm: form"},
    {"bind dialog", "bind_dialog", false, "focus name=user\naction \"Bind field\"\n",
     "dialog ProfileBindFieldForm waits", "answer click CancelButton\n",
     "dialog ProfileBindFieldForm closed", "ProfileBindFieldForm: form"},
    {"store dialog", "store_dialog", false, "action \"Save forms\"\n", "dialog PMStoreDialog waits",
     "answer click Button2\n", "dialog PMStoreDialog closed: Cancel", "PMStoreDialog: form"},
    // Two forms (one in the frame) saved: the question whether to pick one.
    {"message box", "message_box", false, "action \"Save forms\"\nanswer click Button1\n",
     "message \"There are more than one form on the page.", "answer No\n", "message answered",
     "message box: There are more than one form on the page."},
};

void PrintTo(const TModal* modal, std::ostream* out) { *out << modal->name; }

using TLive = TBrowseSessionFixture::TLiveSession;

// What happens while the dialog waits. Most leave the session as it was,
// so one session meets them in turn; after one that closes the window or
// changes the manager (the dialog would not open as before), the next
// interruption gets a session of its own.
struct TInterruption {
  const char* name;
  std::function<void(TBrowseSessionFixture&, TLive&, const TModal&)> act;
  bool closesWindow = false;
  bool changesManager = false;
};

void Send(TLive& live, const std::string& lines) {
  std::size_t mark = live.Mark();
  live.Send(lines + "say interrupted\n");
  ASSERT_TRUE(live.WaitForAfter(mark, "interrupted"));
}

const TInterruption kInterruptions[] = {
    {"navigation",
     [](TBrowseSessionFixture&, TLive& live, const TModal&) {
       Send(live, "go " + TBrowseSessionFixture::Page("welcome.html") + "\n");
     }},
    {"frame load", [](TBrowseSessionFixture&, TLive& live,
                      const TModal&) { Send(live, "click #side\nsleep 200\n"); }},
    {"another command", [](TBrowseSessionFixture&, TLive& live,
                           const TModal&) { Send(live, "action \"Clear forms\"\nshow\n"); }},
    {"window closing", [](TBrowseSessionFixture&, TLive&, const TModal&) {}, true},
    {"manager event",
     [](TBrowseSessionFixture& session, TLive& live, const TModal& modal) {
       RunResult run = session.ManagerCommand(modal.locked ? "unlock" : "lock");
       ASSERT_EQ(run.exitCode, 0) << run.err;
       Send(live, "sleep 1200\n");
     },
     false, true},
    {"manager quits",
     [](TBrowseSessionFixture& session, TLive& live, const TModal&) {
       session.StopManager();
       Send(live, "sleep 300\n");
     },
     false, true},
};

// One modal dialog on one engine: each is a test of its own, so that the
// sessions of a slow browser spread over the run.
class ModalInterruptionTest
    : public ::testing::TestWithParam<std::tuple<std::string, const TModal*>> {
 protected:
  void SetUp() override {
    if (auto missing = host::EngineMissing(*host::EngineKindFromName(Engine())); !missing.empty())
      GTEST_SKIP() << missing;
  }
  const std::string& Engine() const { return std::get<0>(GetParam()); }
  const TModal& Modal() const { return *std::get<1>(GetParam()); }
};

TEST_P(ModalInterruptionTest, SurvivesEveryInterruption) {
  const std::string page = TBrowseSessionFixture::Page("framed.html");
  const TModal& modal = Modal();
  std::unique_ptr<TBrowseSessionFixture> session;
  std::unique_ptr<TLive> live;
  for (const TInterruption& interruption : kInterruptions) {
    SCOPED_TRACE(std::string(modal.name) + " x " + interruption.name);
    if (!live) {
      session = std::make_unique<TBrowseSessionFixture>(Engine());
      session->Import(R"({"format":"pelmora-vault","version":1,
        "fields":[{"name":"Nickname","group":"Personal"}],
        "profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})");
      session->StoreCard(page, TBrowseSessionFixture::Page("welcome.html"),
                         {{"user", "ada"}, {"password", "secret", "password"}});
      session->StartManager(!modal.locked);
      live = session->BrowseLive("2");
    }
    std::size_t mark = live->Mark();
    live->Send("go " + page + "\n" + modal.open);
    ASSERT_TRUE(live->WaitForAfter(mark, modal.waits)) << "the dialog never opened";
    interruption.act(*session, *live, modal);
    if (!interruption.closesWindow) {
      mark = live->Mark();
      live->Send(std::string(modal.cancel) + "say survived\nshow\n");
      EXPECT_TRUE(live->WaitForAfter(mark, "survived"));
    }
    if (interruption.closesWindow || interruption.changesManager) {
      RunResult run = std::exchange(live, nullptr)->Finish();
      EXPECT_EQ(run.exitCode, 0) << run.out;
    }
  }
}

// Two windows of one session each wait in the same kind of dialog; closing
// one ends its own dialog only: the other window's dialog still waits and
// takes its answer.
TEST_P(ModalInterruptionTest, ClosingOneWindowEndsOnlyItsOwnDialog) {
  const std::string page = TBrowseSessionFixture::Page("framed.html");
  struct Case {
    int closed, kept;
  } cases[] = {{2, 1}, {1, 2}};
  const TModal& modal = Modal();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(modal.name) + ", window " + std::to_string(c.closed) + " closed");
    TBrowseSessionFixture session(Engine());
    session.Import(R"({"format":"pelmora-vault","version":1,
      "fields":[{"name":"Nickname","group":"Personal"}],
      "profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})");
    session.StartManager(!modal.locked);
    auto live = session.BrowseLive("2");
    // Window 2 opens from window 1's link and becomes the current window.
    live->Send("go " + page + "\nclick #again\n" + modal.open);
    ASSERT_TRUE(live->WaitFor("window 2: " + std::string(modal.waits)));
    live->Send("window 1\n" + std::string(modal.open));
    ASSERT_TRUE(live->WaitFor("window 1: " + std::string(modal.waits)));
    const std::string closed = "window " + std::to_string(c.closed);
    const std::string kept = "window " + std::to_string(c.kept);
    live->Send("close " + std::to_string(c.closed) + "\nwindow " + std::to_string(c.kept) +
               "\nshow\nsay answering\n" + modal.cancel + "windows\n");
    ASSERT_TRUE(live->WaitFor(kept + ": " + modal.ends));
    RunResult run = live->Finish();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string before = run.out.substr(0, run.out.find("\nanswering"));
    const std::string after = run.out.substr(before.size());
    EXPECT_TRUE(Has(before, closed + ": " + modal.ends)) << run.out;
    EXPECT_TRUE(Has(before, closed + " closed")) << run.out;
    // Still on screen and still waiting, until its own answer ends it.
    EXPECT_TRUE(Has(before.substr(before.find("> show")), modal.shown)) << run.out;
    EXPECT_FALSE(Has(before, kept + ": " + modal.ends)) << run.out;
    EXPECT_TRUE(Has(after, kept + ": " + modal.ends)) << run.out;
    EXPECT_FALSE(Has(after, closed + ":")) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Engines, ModalInterruptionTest,
    ::testing::Combine(::testing::Values("native", "chromium", "firefox"),
                       ::testing::Values(&kModals[0], &kModals[1], &kModals[2], &kModals[3])),
    [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param)->tag; });

}  // namespace
}  // namespace pelmora::test
