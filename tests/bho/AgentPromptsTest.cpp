// The agent's password prompt and options dialog against a real manager,
// with the scripted presenter playing the user.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "AgentFixture.h"

namespace pelmora::test {
namespace {

using com::WordBool;

class AgentPromptsTest : public TAgentFixture {
 protected:
  void TypePassword(const std::string& password, const char* end = "click OKButton") {
    presenter.Queue("type PasswordEdit \"" + password + "\"\n" + end);
  }
  std::string ManagerSettings() { return manager.Run({"setting", "get", "settings"}).out; }
};

TEST_F(AgentPromptsTest, NeedLoginIsMetByThePasswordPromptAndTheCallRepeated) {
  manager.StartDaemon();
  auto server = agent->GetServer();
  ASSERT_TRUE(server);
  com::Variant fields;
  WordBool needLogin;
  server->GetProfileFields(fields, needLogin);
  ASSERT_TRUE(needLogin);

  TypePassword(std::string("  ") + testing::kPassword + " ");
  EXPECT_TRUE(agent->PromptLogin());
  EXPECT_EQ(presenter.QueuedSteps(), 0u);
  server->GetProfileFields(fields, needLogin);
  EXPECT_FALSE(needLogin);
  EXPECT_TRUE(agent->LoggedIn());

  // The filling engine's look-up sees the unlocked manager too.
  bho::TProfileValueRequest request;
  request.Tag = u"input";
  request.Name = u"email";
  agent->LookupProfileValue(request);
  EXPECT_FALSE(request.NeedLogin);
}

TEST_F(AgentPromptsTest, ABlankCancelledOrRefusedPasswordLogsNobodyIn) {
  manager.StartDaemon();
  TypePassword("   ");
  EXPECT_FALSE(agent->PromptLogin());
  TypePassword(testing::kPassword, "click CancelButton");
  EXPECT_FALSE(agent->PromptLogin());
  EXPECT_TRUE(agent->IsAttached());
  EXPECT_FALSE(agent->LoggedIn());

  TypePassword("wrong");
  EXPECT_FALSE(agent->PromptLogin());
  EXPECT_FALSE(agent->IsAttached());  // a refused call drops the connection

  // After a wrong password the manager takes the next try only a second later.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  TypePassword(testing::kPassword);
  agent->SetLoggedIn(WordBool::from(true));
  EXPECT_TRUE(agent->LoggedIn());
}

TEST_F(AgentPromptsTest, WithoutManagerNoPromptIsShown) {
  TypePassword(testing::kPassword);
  EXPECT_FALSE(agent->PromptLogin());
  EXPECT_EQ(presenter.QueuedSteps(), 2u);
  bho::TProfileValueRequest request;
  EXPECT_THROW(agent->LookupProfileValue(request), com::OleException);
}

TEST_F(AgentPromptsTest, SetAsDefaultSendsThePackedSettingsToTheManager) {
  manager.StartDaemon();
  ASSERT_TRUE(agent->Connected());
  ASSERT_EQ(ManagerSettings(), "89\n");

  presenter.Queue("uncheck AutFillCheckBox\nclick AutoSaveOnSubmitRadioButton\nclick Button1");
  EXPECT_EQ(agent->ShowSettings(), 0);
  EXPECT_EQ(agent->Settings(), (TAgentSettings{0, 0, 0, 1, 1, 0, 2}));
  EXPECT_EQ(ManagerSettings(), "152\n");

  // Without "Set as default" the change stays with this window.
  presenter.Queue("uncheck SetDefaultCheckBox\ncheck AutFillCheckBox\nclick Button1");
  agent->ShowSettings();
  EXPECT_TRUE(agent->GetAutoFillExisting());
  EXPECT_EQ(ManagerSettings(), "152\n");

  presenter.Queue("uncheck AutoShowCheckBox\nclick Button2");
  agent->ShowSettings();
  EXPECT_TRUE(agent->AutoShowEnabled());

  // A new window starts from the manager's default.
  auto other = com::MakeObject<TPelmoraAgent>();
  ASSERT_TRUE(other->Connected());
  EXPECT_EQ(other->Settings(), (TAgentSettings{0, 0, 0, 1, 1, 0, 2}));
}

TEST_F(AgentPromptsTest, SetAsDefaultAttachesToAManagerStartedMeanwhile) {
  EXPECT_FALSE(agent->Connected());
  manager.StartDaemon();
  presenter.Queue("check AutoSubmitCheckBox\nclick Button1");
  agent->ShowSettings();
  EXPECT_EQ(ManagerSettings(), "91\n");
}

}  // namespace
}  // namespace pelmora::test
