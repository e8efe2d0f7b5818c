/*
 * Tests a browser tool band and its form against fake COM parts: a band site over a rebar window,
 * a property browser that publishes a fake agent, and a scripted presenter that records menus,
 * hints and log text. The fixture builds a message loop and root and rebar windows, and registers
 * the agent class factory before each test. Site() hands the band its site and pumps the loop
 * until idle, after which the form exists. Tests drive the form with clicks, mouse moves and
 * WM_ACTIVATE messages, then read back agent calls, button state and presenter output.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "dialogs/GoldenDump.h"
#include "platform/com/ClassObjects.h"
#include "platform/win/ScreenMetrics.h"
#include "presenters/scripted/ScriptedPresenter.h"
#include "toolbar/HookMngUnit.h"
#include "toolbar/IEBandRegistry.h"
#include "toolbar/IEToolBandUnit.h"
#include "toolbar/MainIEToolBandFormUnit.h"
#include "toolbar/ToolbarFixture.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using com::ComPtr;
using testing::TBandSite;
using testing::TFakeAgent;
using testing::TPropertyBrowser;

// Registers a multi-instance, apartment-threaded factory that builds a TPMAgent; the last test
// revokes it to see how the form copes without the class.
void RegisterAutomationClass() {
  com::RegisterClassObject(
      CLASS_PMAgent, com::MakeObject<com::TComObjectFactory>(
                         CLASS_PMAgent, "PMAgent", "PMAgent Object", com::Instancing::MultiInstance,
                         com::ThreadingModel::Apartment,
                         [] { return com::MakeObject<TPMAgent>().query<com::IUnknown>(); }));
}

// Members are built in declaration order, so the loop exists before the windows, and both rebar
// and browser exist before site takes them.
struct ToolbarTest : ::testing::Test {
  win::TMessageLoop loop;
  scripted::TScriptedPresenter presenter;
  // Declared after presenter, so it is built after it and destroyed before it.
  forms::TScopedPresenter scope{presenter};
  win::HWND root = win::CreateWindowHandle(loop);
  win::HWND rebar = win::CreateWindowHandle(loop);
  ComPtr<TPropertyBrowser> browser = com::MakeObject<TPropertyBrowser>();
  ComPtr<TFakeAgent> agent = com::MakeObject<TFakeAgent>();
  ComPtr<TBandSite> site = com::MakeObject<TBandSite>(rebar, browser);
  ComPtr<TIEToolbar> band = com::MakeObject<TIEToolbar>();

  ToolbarTest() {
    win::SetParentWindow(rebar, root);
    RegisterAutomationClass();
    // Publishes the fake agent through the browser before any test sites the band.
    browser->Publish(agent);
  }
  ~ToolbarTest() override {
    // Closes the band before the windows are destroyed, which frees the form and gives back its
    // activation hooks, as BandAnswersAndClosing checks.
    band->CloseDW(0);
    win::DestroyWindowHandle(rebar);
    win::DestroyWindowHandle(root);
  }
  TDxIEToolBandForm& Site() {
    // Siting must succeed here; the idle run lets posted work finish so Form() is filled in before
    // the cast.
    EXPECT_EQ(band->SetSite(site.query<com::IUnknown>().get()), com::S_OK);
    loop.RunUntilIdle();
    return static_cast<TDxIEToolBandForm&>(*band->Form());
  }
  void Activate() {
    win::SendMessage(root, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
    loop.RunUntilIdle();
  }
};

TEST_F(ToolbarTest, TheFormShowsOneFlatButtonPerActionRefreshedOnceItIsUp) {
  agent->connected = true;
  agent->active = true;
  TDxIEToolBandForm& form = Site();
  // Once sited, the band marks the browser with kIsMainProperty set to 1.
  EXPECT_EQ(browser->GetProperty(kIsMainProperty).asInt32(), 1);
  testing::ExpectGoldenDump(form, "DxIEToolBandForm.txt");
  // The last action was made first: its icons come first in both lists.
  EXPECT_EQ(form.HotImageList[9].Name, "system-run");
  EXPECT_EQ(form.ImageList[9].Name, "system-run-symbolic");
  EXPECT_EQ(form.ImageList[0].Name, "preferences-system-symbolic");
}

TEST_F(ToolbarTest, WithoutManagerAllIsDisabledUntilAnActivationFindsIt) {
  TDxIEToolBandForm& form = Site();
  for (int p = 0; p < form.DxMngToolBar.ButtonCount(); ++p) {
    EXPECT_FALSE(form.DxMngToolBar.Button(p).Enabled()) << p;
  }
  // Hints stay readable while the buttons are disabled.
  EXPECT_EQ(form.DxMngToolBar.Button(2).Hint(), u"SAVE FORMS");
  agent->connected = true;
  // A deactivation refreshes nothing; the next activation does.
  win::SendMessage(root, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  loop.RunUntilIdle();
  // Setting connected alone changes nothing until an activation asks again.
  EXPECT_FALSE(form.DxMngToolBar.Button(2).Enabled());
  Activate();
  for (int p = 0; p < form.DxMngToolBar.ButtonCount(); ++p) {
    EXPECT_TRUE(form.DxMngToolBar.Button(p).Enabled()) << p;
  }
}

TEST_F(ToolbarTest, AClickOnEveryButtonReachesItsAgentOperation) {
  agent->connected = true;
  TDxIEToolBandForm& form = Site();
  // Index 6 expects no call because that button only opens its drop-down menu, as
  // TheProfileFieldButtonOpensItsSubActionMenu shows.
  const std::vector<std::string> expected[] = {{"SetActive(true)"},
                                               {"ShowManager()"},
                                               {"StoreForms"},
                                               {"FillForm"},
                                               {"BindField"},
                                               {"UnbindField"},
                                               {},
                                               {"ClearForms"},
                                               {"SetRecording(true)"},
                                               {"ShowSettings"}};
  for (int p = 0; p < 10; ++p) {
    agent->calls.clear();
    EXPECT_TRUE(form.DxMngToolBar.Button(p).Click()) << p;
    EXPECT_EQ(agent->calls, expected[p]) << p;
  }
  // The check button shows what the agent reports after the click.
  forms::TToolButton& activate = form.DxMngToolBar.Button(0);
  // Down after the loop because clicking button 0 called SetActive(true).
  EXPECT_TRUE(activate.Down());
  agent->calls.clear();
  activate.Click();
  EXPECT_FALSE(agent->active);
  EXPECT_FALSE(activate.Down());
  agent->recordingError = "The recorder is replaying";
  // Button 8 was already set by the loop; after a failed toggle it stays down and the error is
  // logged with a trailing period.
  form.DxMngToolBar.Button(8).Click();
  EXPECT_TRUE(form.DxMngToolBar.Button(8).Down());
  EXPECT_NE(presenter.LogText().find("The recorder is replaying."), std::string::npos)
      << presenter.LogText();
}

TEST_F(ToolbarTest, TheProfileFieldButtonOpensItsSubActionMenu) {
  agent->connected = true;
  TDxIEToolBandForm& form = Site();
  forms::TToolButton& button = form.DxMngToolBar.Button(6);
  ASSERT_NE(button.DropdownMenu(), nullptr);
  // With the form at top 40 and height 22, the menu below opens at y 62.
  presenter.SetWindowBounds(form.Handle(), {100, 40, 268, 22});
  button.Click();
  ASSERT_EQ(presenter.OpenMenu(), button.DropdownMenu());
  EXPECT_EQ(presenter.Log().back(),
            "menu ActionMenu6 at 262,62: \"ADD SYNONIM\" \"ADD VALUE\" \"ADD ALL VALUES\"");
  // Opening the menu reaches no agent operation; only picking an item does.
  EXPECT_TRUE(agent->calls.empty());
  for (int item = 0; item < 3; ++item) button.DropdownMenu()->Pick(item);
  EXPECT_EQ(agent->calls, (std::vector<std::string>{"AddSynonym", "AddValue", "AddAllValues"}));
}

TEST_F(ToolbarTest, HintsShowAfterAPauseForAWhileAndFollowTheMouse) {
  agent->connected = true;
  TDxIEToolBandForm& form = Site();
  presenter.SetWindowBounds(form.Handle(), {100, 40, 268, 22});
  // Puts the cursor 5 pixels into button 2, assuming button p starts at 100 plus p button widths.
  presenter.SetCursorPos({100 + 2 * kToolButtonWidth + 5, 45});
  forms::TToolButton& save = form.DxMngToolBar.Button(2);
  auto start = std::chrono::steady_clock::now();
  save.MouseMove(0, 5, 5);
  EXPECT_FALSE(form.HintWindow().Visible());
  // RunUntil returns false if the condition is not met within 3 seconds, which fails the test
  // rather than hanging it.
  ASSERT_TRUE(loop.RunUntil([&] { return form.HintWindow().Visible(); }, 3s));
  auto shown = std::chrono::steady_clock::now();
  // The hint never appears before kHintPause has passed since the move.
  EXPECT_GE(shown - start, kHintPause);
  EXPECT_EQ(form.HintWindow().HintLabel.Caption(), u"SAVE FORMS");
  ASSERT_TRUE(loop.RunUntil([&] { return !form.HintWindow().Visible(); }, 5s));
  // The shown hint hides again no sooner than kHintHidePause.
  EXPECT_GE(std::chrono::steady_clock::now() - shown, kHintHidePause);

  // Onto another button: a new pause; off the buttons: the hint is dropped.
  presenter.SetCursorPos({100 + 3 * kToolButtonWidth + 5, 45});
  form.DxMngToolBar.Button(3).MouseMove(0, 5, 5);
  EXPECT_EQ(form.HintTarget(), &form.DxMngToolBar.Button(3));
  presenter.SetCursorPos({10, 500});
  // No further mouse event is sent; only running the loop with the cursor off the form clears the
  // target.
  ASSERT_TRUE(loop.RunUntil([&] { return form.HintTarget() == nullptr; }, 2s));
  EXPECT_FALSE(form.HintWindow().Visible());
}

TEST(HintPlacement, BelowTheCursorUnlessThereIsMoreRoomAboveAndOnTheScreen) {
  win::SetVirtualScreen({0, 0, 1024, 768});
  struct Case {
    forms::TPoint cursor, expected;
  };
  // With a 100 by 20 hint on a 1024 by 768 screen, x is centred on the cursor (500 gives 450) and
  // y is 20 below it (100 gives 120). Near the bottom it goes above: 760 gives 738 and 730 gives
  // 708. At the edges x is held on screen: 1010 gives 924, which is 1024 minus 100, and 10 gives
  // 0.
  const Case cases[] = {{{500, 100}, {450, 120}},
                        {{500, 760}, {450, 738}},
                        {{500, 730}, {450, 708}},
                        {{1010, 100}, {924, 120}},
                        {{10, 100}, {0, 120}}};
  for (const Case& c : cases) {
    forms::TPoint place = PlaceHint(c.cursor, 100, 20);
    EXPECT_EQ(place, c.expected) << c.cursor.X << "," << c.cursor.Y;
  }
}

TEST_F(ToolbarTest, BandAnswersAndClosing) {
  std::uintptr_t window = 1;
  // Before siting there is no window: the call fails and writes 0 over the 1.
  EXPECT_EQ(band->GetWindow(&window), com::E_FAIL);
  EXPECT_EQ(window, 0u);
  win::DESKBANDINFO info;
  info.dwMask = win::DBIM_BKCOLOR;
  EXPECT_EQ(band->GetBandInfo(1, 0, &info), com::S_OK);
  // Before siting, the requested mask is cleared to 0 to show nothing was filled.
  EXPECT_EQ(info.dwMask, 0u);

  TDxIEToolBandForm& form = Site();
  EXPECT_EQ(band->GetWindow(&window), com::S_OK);
  EXPECT_EQ(window, form.Handle());
  info.dwMask = win::DBIM_MINSIZE | win::DBIM_MAXSIZE | win::DBIM_ACTUAL | win::DBIM_TITLE;
  band->GetBandInfo(1, 0, &info);
  EXPECT_EQ(info.ptMinSize, (win::TSize{270, 22}));
  // A width of -1 leaves the band's width unbounded, while its height stays 22.
  EXPECT_EQ(info.ptMaxSize, (win::TSize{-1, 22}));
  EXPECT_EQ(info.ptActual, (win::TSize{268, 22}));
  EXPECT_EQ(info.wszTitle, u"Pelmora");
  com::CLSID id;
  band->GetClassID(&id);
  EXPECT_EQ(id, CLASS_IEToolbar);
  EXPECT_TRUE(band.query<IIEToolbar>());

  EXPECT_EQ(band->UIActivateIO(true, nullptr), com::S_OK);
  EXPECT_EQ(band->HasFocusIO(), com::S_OK);
  // UI activation reports focus to the site exactly once.
  EXPECT_EQ(site->focusReports, std::vector<bool>{true});

  // An empty site keeps the form; closing frees it and gives the hooks back.
  win::ThreadId thread = win::GetCurrentThreadId();
  // Siting takes one use of the activation hooks for this thread.
  EXPECT_EQ(ActivationHooks().UseCount(thread), 1u);
  EXPECT_EQ(band->SetSite(nullptr), com::S_OK);
  // Clearing the site keeps the form; only CloseDW releases it.
  EXPECT_NE(band->Form(), nullptr);
  EXPECT_EQ(band->CloseDW(0), com::S_OK);
  EXPECT_EQ(band->Form(), nullptr);
  EXPECT_EQ(ActivationHooks().UseCount(thread), 0u);
}

// A site that lacks one of the parts a band needs.
class TPartialSite : public com::Object<com::IOleWindow, win::IInputObjectSite> {
 public:
  // Offers a window and input-object site but no command target or browser; a window of 0 makes it
  // windowless.
  explicit TPartialSite(win::HWND window) : window_(window) {}
  com::HRESULT GetWindow(std::uintptr_t* window) override {
    *window = window_;
    return com::S_OK;
  }
  com::HRESULT ContextSensitiveHelp(bool) override { return com::E_NOTIMPL; }
  com::HRESULT OnFocusChangeIS(com::IUnknown*, bool) override { return com::S_OK; }

 private:
  win::HWND window_;
};

TEST_F(ToolbarTest, ASiteWithoutWindowCommandTargetOrBrowserIsRefused) {
  auto windowless = com::MakeObject<TPartialSite>(0);
  auto noTarget = com::MakeObject<TPartialSite>(rebar);
  auto noBrowser = com::MakeObject<TBandSite>(rebar, nullptr);
  for (com::IUnknown* bad :
       {windowless.query<com::IUnknown>().get(), noTarget.query<com::IUnknown>().get()}) {
    // Both partial sites are refused: the windowless one and the one with a window but no command
    // target.
    EXPECT_EQ(band->SetSite(bad), com::E_FAIL);
  }
  EXPECT_EQ(band->SetSite(noBrowser.query<com::IUnknown>().get()), com::E_FAIL);
  // After every refusal no form is created and the browser property stays unset.
  EXPECT_EQ(band->Form(), nullptr);
  EXPECT_TRUE(browser->GetProperty(kIsMainProperty).isEmpty());
  // Before any site there is none to ask.
  auto fresh = com::MakeObject<TIEToolbar>();
  void* out = nullptr;
  // A band that never had a site has none to return.
  EXPECT_EQ(fresh->GetSite(com::IUnknown::kIID, &out), com::E_FAIL);
}

TEST_F(ToolbarTest, WithoutTheAutomationClassTheFormAppearsEmptyAndSaysWhy) {
  // Revoking the class makes the agent's creation fail when the band is sited.
  com::RevokeClassObject(CLASS_PMAgent);
  TDxIEToolBandForm& form = Site();
  // The form still shows, but with no buttons, and the log names the registration error.
  EXPECT_EQ(form.DxMngToolBar.ButtonCount(), 0);
  EXPECT_TRUE(form.Visible());
  EXPECT_NE(presenter.LogText().find("REGDB_E_CLASSNOTREG"), std::string::npos)
      << presenter.LogText();
}

}  // namespace
}  // namespace pelmora
