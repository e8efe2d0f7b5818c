/*
 * Drives a TPMAgent toolbar object against the fixture's fakes: a TPropertyBrowser given as its
 * window, and a TFakeAgent published in that browser's properties. The tests show the object
 * reaching the agent through the window on each query, so changing the fake's flags after
 * connecting changes the next reported states. They cover the fixed action table, the states at
 * each stage of connection, and which agent operation each action and sub-action reaches. They
 * also cover how a thrown agent error comes back and calls by dispatch number.
 */
#include <gtest/gtest.h>

#include "platform/com/ErrorInfo.h"
#include "toolbar/PMAgentUnit.h"
#include "toolbar/ToolbarFixture.h"

namespace pelmora {
namespace {

using com::ComPtr;
using com::Variant;
using testing::TFakeAgent;
using testing::TPropertyBrowser;

struct ActionState {
  std::u16string caption;
  bool enabled = false;
  bool checked = false;
};

// A fresh object, browser and agent for each test; nothing is connected until Connect.
struct PMAgentTest : ::testing::Test {
  ComPtr<TPMAgent> object = com::MakeObject<TPMAgent>();
  ComPtr<TPropertyBrowser> browser = com::MakeObject<TPropertyBrowser>();
  ComPtr<TFakeAgent> agent = com::MakeObject<TFakeAgent>();

  // Gives the browser as window first and publishes the agent after. The connected argument only
  // sets the fake's flag, which the object reads through Connected.
  void Connect(bool connected) {
    ASSERT_EQ(object->put_Window(static_cast<dom::IWebBrowser2*>(browser.get())), com::S_OK);
    browser->Publish(agent);
    agent->connected = connected;
  }
  // Every state read also checks that the hint equals the caption. The WordBool results are
  // narrowed to bool here.
  ActionState State(std::int32_t index) {
    WideString caption, hint;
    WordBool enabled, checked;
    EXPECT_EQ(object->GetActionState(index, &caption, &hint, &enabled, &checked), com::S_OK);
    EXPECT_EQ(caption, hint);
    return {caption, static_cast<bool>(enabled), static_cast<bool>(checked)};
  }
};

TEST_F(PMAgentTest, ActionDataIsTheFixedListAndOutsideItAPlainButtonWithoutIcons) {
  struct Row {
    std::int32_t index;
    PMActionType type;
    std::u16string icon;
  };
  // Valid indexes run from 0 to 9; 10 and -1 fall outside and still give a plain button with empty
  // icons.
  const Row rows[] = {{0, atCheck, u"system-run"},
                      {1, atButton, u"x-office-address-book"},
                      {2, atButton, u"document-save"},
                      {3, atButton, u"edit-paste"},
                      {4, atButton, u"insert-link"},
                      {5, atButton, u"list-remove"},
                      {6, atMenu, u"list-add"},
                      {7, atButton, u"edit-clear"},
                      {8, atCheck, u"media-record"},
                      {9, atButton, u"preferences-system"},
                      {10, atButton, u""},
                      {-1, atButton, u""}};
  std::int32_t count = 0;
  object->get_ActionCount(&count);
  EXPECT_EQ(count, 10);
  for (const Row& row : rows) {
    PMActionType type = atMenu;
    // The stale values show that each output is overwritten, even with an empty string.
    WideString icon = u"stale", gray = u"stale";
    EXPECT_EQ(object->GetActionData(row.index, &type, &icon, &gray), com::S_OK);
    EXPECT_EQ(type, row.type) << row.index;
    EXPECT_EQ(icon, row.icon) << row.index;
    // The gray icon is the icon name with -symbolic appended, so document-save becomes
    // document-save-symbolic; an empty icon gives an empty gray one.
    EXPECT_EQ(gray, row.icon.empty() ? u"" : row.icon + u"-symbolic") << row.index;
  }
}

TEST_F(PMAgentTest, StatesWithoutWindowWithoutAgentDisconnectedAndConnected) {
  // No window yet, and a window whose helper published no agent.
  EXPECT_EQ(State(0).caption, u"Activate");
  // Without a window, captions come untranslated and actions disabled.
  EXPECT_FALSE(State(0).enabled);
  object->put_Window(static_cast<dom::IWebBrowser2*>(browser.get()));
  EXPECT_EQ(State(8).caption, u"Record");
  // Executing without an agent still reports success and does nothing.
  EXPECT_EQ(object->ExecuteAction(0), com::S_OK);

  // Agent found but no manager: translated, all disabled, nothing runs.
  Connect(false);
  agent->active = true;
  // Disconnected: every action is off, and the check ignores the agent's active flag.
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_FALSE(State(i).enabled) << i;
  // Captions pass through the agent's Translate, so they come in capitals.
  EXPECT_EQ(State(1).caption, u"PELMORA MANAGER");
  EXPECT_FALSE(State(0).checked);
  EXPECT_EQ(object->ExecuteAction(2), com::S_OK);
  EXPECT_TRUE(agent->calls.empty());

  // Connected: enabled, check actions follow the agent.
  agent->connected = true;
  agent->recording = true;
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(State(i).enabled) << i;
  EXPECT_TRUE(State(0).checked);
  EXPECT_TRUE(State(8).checked);
  // Action 3 is a button, so it never shows checked.
  EXPECT_FALSE(State(3).checked);
  // Index 10 lies outside the table: empty caption, disabled.
  ActionState outside = State(10);
  EXPECT_EQ(outside.caption, u"");
  EXPECT_FALSE(outside.enabled);
}

TEST_F(PMAgentTest, EveryActionReachesItsAgentOperation) {
  Connect(true);
  // Each action is checked against a fresh record. Actions 0 and 8 toggle from false, so they ask
  // for true, and 1 opens the manager with no arguments. Action 6 is the menu action, and 10 and
  // -1 are outside the table; none of these three calls the agent.
  const std::pair<std::int32_t, std::vector<std::string>> rows[] = {{0, {"SetActive(true)"}},
                                                                    {1, {"ShowManager()"}},
                                                                    {2, {"StoreForms"}},
                                                                    {3, {"FillForm"}},
                                                                    {4, {"BindField"}},
                                                                    {5, {"UnbindField"}},
                                                                    {6, {}},
                                                                    {7, {"ClearForms"}},
                                                                    {8, {"SetRecording(true)"}},
                                                                    {9, {"ShowSettings"}},
                                                                    {10, {}},
                                                                    {-1, {}}};
  for (const auto& [index, expected] : rows) {
    agent->calls.clear();
    EXPECT_EQ(object->ExecuteAction(index), com::S_OK);
    EXPECT_EQ(agent->calls, expected) << index;
  }
  // A second toggle brings the state back.
  object->ExecuteAction(0);
  // Active was true after the table, so the second toggle sets it false and the check state
  // follows.
  EXPECT_FALSE(agent->active);
  EXPECT_FALSE(State(0).checked);
}

TEST_F(PMAgentTest, SubActionsBelongToAddToProfileFieldOnly) {
  Connect(true);
  std::int32_t count = -1;
  // Only action 6 has sub-actions, three of them; action 3 has none.
  object->get_SubActionCount(6, &count);
  EXPECT_EQ(count, 3);
  object->get_SubActionCount(3, &count);
  EXPECT_EQ(count, 0);
  // Sub index 3 lies past the three and yields empty text; the others are translated, hence the
  // capitals.
  const std::u16string captions[] = {u"ADD SYNONIM", u"ADD VALUE", u"ADD ALL VALUES", u""};
  for (std::int32_t sub = 0; sub < 4; ++sub) {
    WideString caption, hint;
    object->GetSubActionState(6, sub, &caption, &hint);
    EXPECT_EQ(caption, captions[sub]);
    EXPECT_EQ(hint, captions[sub]);
  }
  for (std::int32_t sub = 0; sub < 4; ++sub) object->ExecuteSubAction(6, sub);
  // Neither sub index 3 of action 6 nor a sub-action of action 5 reaches the agent, which leaves
  // three calls in order.
  object->ExecuteSubAction(5, 0);
  EXPECT_EQ(agent->calls, (std::vector<std::string>{"AddSynonym", "AddValue", "AddAllValues"}));
}

TEST_F(PMAgentTest, AFailingAgentCallBecomesAFailureWithErrorInformation) {
  Connect(true);
  // The fake throws from SetRecording before changing anything.
  agent->recordingError = "The recorder is replaying";
  // The thrown exception becomes E_UNEXPECTED, with its message and the object's interface in the
  // thread's error information.
  EXPECT_EQ(object->ExecuteAction(8), com::E_UNEXPECTED);
  auto info = com::GetErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Description, u"The recorder is replaying");
  EXPECT_EQ(info->Interface, IID_IPMAgent);
  EXPECT_FALSE(agent->recording);
}

TEST_F(PMAgentTest, AWindowWithoutServicesFailsButIsKept) {
  ComPtr<TFakeAgent> notAWindow = com::MakeObject<TFakeAgent>();
  // An object that is not a browser is refused with E_NOINTERFACE, yet get_Window still returns it
  // and every action stays disabled.
  EXPECT_EQ(object->put_Window(notAWindow.get()), com::E_NOINTERFACE);
  ComPtr<com::IUnknown> window;
  object->get_Window(&window);
  EXPECT_TRUE(com::SameObject(window, notAWindow));
  EXPECT_FALSE(State(0).enabled);
  // An agent value that is no agent counts as none.
  object->put_Window(static_cast<dom::IWebBrowser2*>(browser.get()));
  // A plain number under the agent's property name is not taken for an agent, so captions stay
  // untranslated.
  browser->properties[AgentPropertyName()] = Variant(std::int32_t{7});
  EXPECT_EQ(State(2).caption, u"Save forms");
}

TEST_F(PMAgentTest, DispatchReachesTheMembersByNumberWithOutArguments) {
  Connect(true);
  agent->active = true;
  com::DISPID id = 0;
  // Name lookup ignores case: getactionstate finds number 209, and unknown names fail with
  // DISP_E_UNKNOWNNAME.
  EXPECT_EQ(object->GetIDOfName(u"getactionstate", &id), com::S_OK);
  EXPECT_EQ(id, 209);
  EXPECT_EQ(object->GetIDOfName(u"Nothing", &id), com::DISP_E_UNKNOWNNAME);

  // In argument order: the index, then caption, hint, enabled and checked, which Invoke fills in
  // place.
  std::vector<Variant> args{Variant(std::int32_t{0}), Variant(), Variant(), Variant(), Variant()};
  EXPECT_EQ(object->Invoke(209, args, nullptr), com::S_OK);
  // The caption arrives translated, and an active agent makes action 0 checked as well as enabled.
  EXPECT_EQ(args[1].asString(), u"ACTIVATE");
  EXPECT_TRUE(args[3].asBool());
  EXPECT_TRUE(args[4].asBool());

  std::vector<Variant> none;
  Variant result;
  // Number 202, called with no arguments, returns the action count, 10.
  EXPECT_EQ(object->Invoke(202, none, &result), com::S_OK);
  EXPECT_EQ(result.asInt32(), 10);
  std::vector<Variant> put{Variant(false)};
  // Number 208 with one argument and no result sets the agent's GUI flag; with no arguments and a
  // result, it reads the flag back.
  EXPECT_EQ(object->Invoke(208, put, nullptr), com::S_OK);
  EXPECT_FALSE(agent->guiActive);
  EXPECT_EQ(object->Invoke(208, none, &result), com::S_OK);
  EXPECT_FALSE(result.asBool());
  // Number 206 called this way is refused as member not found, and a string passed to 204 as a
  // type mismatch.
  EXPECT_EQ(object->Invoke(206, none, &result), com::DISP_E_MEMBERNOTFOUND);
  std::vector<Variant> wrong{Variant(u"x")};
  EXPECT_EQ(object->Invoke(204, wrong, nullptr), com::DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace pelmora
