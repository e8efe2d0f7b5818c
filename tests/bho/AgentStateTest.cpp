// The agent's own state without a manager: page address, recording, the
// switches the toolbar reads and writes, and the commands it passes on.
#include <gtest/gtest.h>

#include "AgentFixture.h"

namespace pelmora::test {
namespace {

using com::WordBool;

// These tests start no daemon, so every call works only on the agent's own state.
class AgentStateTest : public TAgentFixture {};

TEST_F(AgentStateTest, APageChangeResetsTheRecordNamesOnce) {
  int changes = 0;
  agent->SetOnPageChanged([&](TPelmoraAgent&) { ++changes; });
  agent->SetPageUrl(u"https://WWW.shop.example/cart");
  EXPECT_EQ(agent->PageKey(), u"https://shop.example/cart");
  // An empty Variant and an empty text leave the agent with no navigation names.
  agent->SetNavigationNames(com::Variant(), u"");
  EXPECT_FALSE(agent->HasNavigationNames());
  // The same address again raises no page change, so the count stays at one. The next address
  // differs only in the case of www, and that difference alone counts as a second change.
  agent->SetPageUrl(u"https://WWW.shop.example/cart");
  EXPECT_EQ(changes, 1);
  agent->SetPageUrl(u"https://www.shop.example/cart");  // compared exactly
  EXPECT_EQ(changes, 2);
}

TEST_F(AgentStateTest, RecordingStartsOnceAndHandsItsStepsOverWhenStopped) {
  std::vector<std::u16string> finished;
  com::Variant steps;
  agent->SetOnRecordingFinished(
      [&](TPelmoraAgent&, const std::u16string& start, const com::Variant& recorded) {
        finished.push_back(start);
        steps = recorded;
      });
  // The start address handed to the handler is expected to be the page of the one step added while
  // recording.
  agent->SetRecording(WordBool::from(true));
  agent->Recorder().AddStep(u"http://a.example", u"a", u"", u"Next", u"http://a.example/2");
  agent->SetRecording(WordBool::from(true));  // already recording: the step stays
  EXPECT_TRUE(agent->GetRecording());
  EXPECT_TRUE(agent->AskConfirmEnabled());
  agent->SetRecording(WordBool::from(false));
  EXPECT_FALSE(agent->GetRecording());
  ASSERT_EQ(finished, std::vector<std::u16string>{u"http://a.example"});
  // A separate recorder reads the handed-over Variant back, to prove that it carries the step and
  // its name.
  TNavigationRecorder replay;
  replay.LoadFromVariant(steps);
  ASSERT_EQ(replay.Steps().size(), 1u);
  EXPECT_EQ(replay.Steps()[0].Name, u"Next");
  // Stopping while not recording must not call the handler again.
  agent->SetRecording(WordBool::from(false));
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AgentStateTest, SwitchesAndCommands) {
  EXPECT_TRUE(agent->GetActive());
  // SetActive's own result is checked as false, and GetActive then reads 0.
  EXPECT_FALSE(agent->SetActive(WordBool::from(false)));
  EXPECT_EQ(agent->GetActive().value, 0);
  // The switches take COM booleans, where -1 is true and 0 is false. AutoSubmitEnabled and
  // AutoFillEnabled follow what was set.
  agent->SetAutoSubmitExisting(WordBool{-1});
  agent->SetAutoFillExisting(WordBool{0});
  EXPECT_EQ(agent->GetAutoSubmitExisting().value, -1);
  EXPECT_EQ(agent->GetAutoFillExisting().value, 0);
  EXPECT_TRUE(agent->AutoSubmitEnabled());
  EXPECT_FALSE(agent->AutoFillEnabled());
  EXPECT_EQ(agent->OnSubmitAction(), saShowDialog);

  // There is no active profile until names arrive; the second argument of SetProfileNames picks
  // which one is active.
  EXPECT_EQ(agent->ActiveProfile(), u"");
  agent->SetProfileNames(com::Variant(com::Variant::StringArray{u"Home", u"Work"}), u"Work");
  EXPECT_EQ(agent->ActiveProfile(), u"Work");

  std::string trace;
  // note builds one handler per command that appends that command's word, so the trace shows both
  // that each command reaches its own handler and the order in which they ran.
  auto note = [&](const char* what) { return [&trace, what](TPelmoraAgent&) { trace += what; }; };
  agent->StoreForms();  // nothing set: skipped
  agent->SetOnStoreForms(note("store "));
  agent->SetOnBindField(note("bind "));
  agent->SetOnUnbindField(note("unbind "));
  agent->SetOnClearForms(note("clear "));
  agent->SetOnAddSynonym(note("synonym "));
  agent->SetOnAddValue(note("value "));
  agent->SetOnAddAllValues(note("values "));
  agent->SetOnFillForm(note("fill "));
  agent->SetOnShowManager([&](TPelmoraAgent&, const std::u16string& text, const std::u16string& key,
                              const std::u16string& name) {
    // Appending the three lengths shows that text, key and name arrive in that order: a, bb, ccc
    // give 1, 2, 3.
    trace += "manager(" + std::to_string(text.size()) + std::to_string(key.size()) +
             std::to_string(name.size()) + ")";
  });
  agent->StoreForms();
  agent->BindField();
  agent->UnbindField();
  agent->ClearForms();
  agent->AddSynonym();
  agent->AddValue();
  agent->AddAllValues();
  agent->FillForm();
  agent->ShowManager(u"a", u"bb", u"ccc");
  EXPECT_EQ(trace, "store bind unbind clear synonym value values fill manager(123)");
}

}  // namespace
}  // namespace pelmora::test
