// The agent against a real manager daemon started in a private directory:
// attaching when the manager comes late, losing it and finding it again,
// and what the agent loads from it.
#include <gtest/gtest.h>
#include <signal.h>

#include "AgentFixture.h"

namespace pelmora::test {
namespace {

using com::WordBool;

// gtest builds a new fixture for every test, so each test gets its own agent, presenter and
// private manager directory, with no daemon running until the test starts one.
class AgentManagerTest : public TAgentFixture {};

// With no manager to answer, each query falls back to a neutral value: Translate returns its
// argument, Settings returns the defaults, and the logout and login calls return without throwing.
// The connected handler must never fire.
TEST_F(AgentManagerTest, WithoutManagerEveryAnswerIsEmptyAndNothingIsAnError) {
  int connected = 0;
  agent->SetOnConnected([&](TPelmoraAgent&) { ++connected; });
  EXPECT_FALSE(agent->Connected());
  EXPECT_FALSE(agent->LoggedIn());
  EXPECT_FALSE(agent->GetServer());
  agent->RequestLogout();
  agent->SetLoggedIn(WordBool::from(false));
  EXPECT_EQ(agent->Translate(u"Options"), u"Options");
  EXPECT_EQ(agent->Settings(), kDefaultSettings);
  EXPECT_EQ(connected, 0);
}

TEST_F(AgentManagerTest, AttachesToAManagerStartedLaterAndLoadsItsSettings) {
  int connected = 0;
  agent->SetOnConnected([&](TPelmoraAgent& sender) {
    EXPECT_EQ(&sender, agent.get());
    ++connected;
  });
  EXPECT_FALSE(agent->Connected());
  // The values are stored through the manager's command line before the daemon runs, so the agent
  // must read them when it first attaches. The packed value 191 is expected to come back as the
  // seven fields checked below.
  manager.Run({"setting", "set", "settings", "191"});
  manager.Run({"setting", "set", "view_mode", "1"});
  manager.StartDaemon();
  EXPECT_TRUE(agent->Connected());
  // Asking a second time must not attach a second time, so the handler count stays at one.
  EXPECT_TRUE(agent->Connected());
  EXPECT_EQ(connected, 1);
  EXPECT_EQ(agent->Settings(), (TAgentSettings{1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(agent->ViewMode(), 1);
  EXPECT_FALSE(agent->LoggedIn());
  // The lexicon loaded from the manager is compared with a default-built one only by its stop-word
  // count.
  EXPECT_EQ(agent->Lexicon().StopWords.Count(), TLexicon().StopWords.Count());
}

TEST_F(AgentManagerTest, QuitThenReattachesWhenTheManagerRunsAgain) {
  manager.StartDaemon();
  int quits = 0, connects = 0;
  agent->SetOnServerQuit([&](TPelmoraAgent& sender) {
    EXPECT_TRUE(sender.IsAttached());  // told before the connection goes
    ++quits;
  });
  agent->SetOnConnected([&](TPelmoraAgent&) { ++connects; });
  ASSERT_TRUE(agent->Connected());
  // SIGTERM lets the daemon quit in order, so its quit notice reaches this thread's loop.
  // DrainUntil pumps that loop until the handler has run once, and gives up after five seconds.
  manager.StopDaemon(SIGTERM);
  ASSERT_TRUE(DrainUntil([&] { return quits == 1; }));
  EXPECT_FALSE(agent->IsAttached());
  EXPECT_FALSE(agent->Connected());

  // Connected() attaches again on demand, and the handler counts both attaches, which gives
  // connects == 2.
  manager.StartDaemon();
  EXPECT_TRUE(agent->Connected());
  EXPECT_EQ(connects, 2);
}

TEST_F(AgentManagerTest, AManagerThatDiesWithoutQuitIsDroppedAtTheNextCall) {
  manager.StartDaemon();
  ASSERT_TRUE(agent->Connected());
  // SIGKILL leaves the daemon no chance to send a quit notice. The agent notices the loss only
  // when the LoggedIn call fails; it then answers false and is no longer attached.
  manager.StopDaemon(SIGKILL);
  EXPECT_FALSE(agent->LoggedIn());
  EXPECT_FALSE(agent->IsAttached());
  // The unlocked daemon is found again by LoggedIn itself, with no Connected() call first.
  manager.StartDaemon(/*unlocked=*/true);
  EXPECT_TRUE(agent->LoggedIn());
}

TEST_F(AgentManagerTest, CaptionsComeInTheManagersLanguageAndFollowItsChanges) {
  manager.Run({"setting", "set", "language", "de"});
  manager.StartDaemon();
  EXPECT_EQ(agent->Translate(u"Options"), u"Options");  // nothing asked before attaching
  ASSERT_TRUE(agent->Connected());
  EXPECT_EQ(agent->Translate(u"Options"), u"Optionen");
  EXPECT_EQ(agent->Translate(u"add VALUE"), u"Wert hinzufügen");
  EXPECT_EQ(agent->Translate(u"Not a caption"), u"Not a caption");

  // The language change reaches the agent as an event through the loop, so DrainUntil polls
  // Translate until the French caption appears.
  manager.Run({"setting", "set", "language", "fr"});
  ASSERT_TRUE(DrainUntil([&] { return agent->Translate(u"Activate") == u"Activer"; }));
  EXPECT_EQ(agent->Translate(u"Record"), u"Enregistrer la navigation");
}

TEST_F(AgentManagerTest, LogsOutAndSeesTheLoginState) {
  manager.StartDaemon(/*unlocked=*/true);
  EXPECT_TRUE(agent->LoggedIn());
  // Logging out keeps the connection: the agent stays attached while LoggedIn turns false.
  agent->SetLoggedIn(WordBool::from(false));
  EXPECT_TRUE(agent->IsAttached());
  EXPECT_FALSE(agent->LoggedIn());
}

}  // namespace
}  // namespace pelmora::test
