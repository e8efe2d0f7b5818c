// While a dialog of a window waits for the user, everything else may still
// happen in that window: the page navigates, a frame loads, the manager
// quits or tells of a change, the console runs another command, the window
// closes. Each modal dialog meets each of these, and then is cancelled:
// the session goes on (or ends, when the window closed) without a crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/BrowseSessionFixture.h"

namespace pelmora::test {
namespace {

// One modal dialog: how it is opened on framed.html, what the session says
// while it waits, and the answer that cancels it.
struct TModal {
  const char* name;
  bool locked;  // the vault is locked while it is open
  const char* open;
  const char* waits;
  const char* cancel;
};

const TModal kModals[] = {
    {"password prompt of a profile fill", true,
     "action \"Fill form\"\nanswer choose ProfileListBox \"Home\"\nanswer click BitBtn2\n",
     "dialog EnterPasswordForm waits", "answer click CancelButton\n"},
    {"bind dialog", false, "focus name=user\naction \"Bind field\"\n",
     "dialog ProfileBindFieldForm waits", "answer click CancelButton\n"},
    {"store dialog", false, "action \"Save forms\"\n", "dialog PMStoreDialog waits",
     "answer click Button2\n"},
    // Two forms (one in the frame) saved: the question whether to pick one.
    {"message box", false, "action \"Save forms\"\nanswer click Button1\n",
     "There are more than one form on the page.", "answer No\n"},
};

using TLive = TBrowseSessionFixture::TLiveSession;

struct TInterruption {
  const char* name;
  std::function<void(TBrowseSessionFixture&, TLive&, const TModal&)> act;
  bool closesWindow = false;
};

void Send(TLive& live, const std::string& lines) {
  live.Send(lines + "say interrupted\n");
  ASSERT_TRUE(live.WaitFor("interrupted"));
}

const TInterruption kInterruptions[] = {
    {"navigation",
     [](TBrowseSessionFixture&, TLive& live, const TModal&) {
       Send(live, "go " + TBrowseSessionFixture::Page("welcome.html") + "\n");
     }},
    {"frame load", [](TBrowseSessionFixture&, TLive& live, const TModal&) {
       Send(live, "click #side\nsleep 200\n");
     }},
    {"manager quits",
     [](TBrowseSessionFixture& session, TLive& live, const TModal&) {
       session.StopManager();
       Send(live, "sleep 300\n");
     }},
    {"manager event",
     [](TBrowseSessionFixture& session, TLive& live, const TModal& modal) {
       RunResult run = session.ManagerCommand(modal.locked ? "unlock" : "lock");
       ASSERT_EQ(run.exitCode, 0) << run.err;
       Send(live, "sleep 1200\n");
     }},
    {"another command",
     [](TBrowseSessionFixture&, TLive& live, const TModal&) {
       Send(live, "action \"Clear forms\"\nshow\n");
     }},
    {"window closing", [](TBrowseSessionFixture&, TLive&, const TModal&) {}, true},
};

class ModalInterruptionTest : public TBrowseSessionTest {};

TEST_P(ModalInterruptionTest, EveryModalDialogSurvivesEveryInterruption) {
  const std::string page = TBrowseSessionFixture::Page("framed.html");
  for (const TModal& modal : kModals) {
    for (const TInterruption& interruption : kInterruptions) {
      SCOPED_TRACE(std::string(modal.name) + " x " + interruption.name);
      TBrowseSessionFixture session(GetParam());
      session.Import(R"({"format":"pelmora-vault","version":1,
        "fields":[{"name":"Nickname","group":"Personal"}],
        "profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})");
      session.StoreCard(page, TBrowseSessionFixture::Page("welcome.html"),
                        {{"user", "ada"}, {"password", "secret", "password"}});
      session.StartManager(!modal.locked);
      auto live = session.BrowseLive("2");
      live->Send("go " + page + "\n" + modal.open);
      ASSERT_TRUE(live->WaitFor(modal.waits)) << "the dialog never opened";
      interruption.act(session, *live, modal);
      if (!interruption.closesWindow) {
        live->Send(std::string(modal.cancel) + "say survived\nshow\n");
        EXPECT_TRUE(live->WaitFor("survived"));
      }
      RunResult run = live->Finish();
      EXPECT_EQ(run.exitCode, 0) << run.out;
    }
  }
}

PELMORA_SESSIONS_ON_EVERY_ENGINE(ModalInterruptionTest);

}  // namespace
}  // namespace pelmora::test
