// While one of the window's modal dialogs waits for the user, the rest of
// the window goes on: here, at the moment the dialog opens, the page
// navigates, its frame loads, the manager quits or tells of a change,
// another command runs or the window closes; then the user cancels. Every
// dialog meets every such event, on the embedded browser with a real
// manager, and the helper comes out of it sound (the AddressSanitizer build
// runs this table too).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ManagerFixture.h"
#include "bho/BHOUnit.h"
#include "common/ManagerLookup.h"
#include "presenters/scripted/ScriptedPresenter.h"
#include "support/PageFixture.h"

namespace pelmora::test {
namespace {

using com::ComPtr;
using namespace std::chrono_literals;

constexpr char kSite[] = "http://site.test/";

std::string Url(const std::string& page) { return kSite + page; }

// A scripted presenter whose user does something else when the dialog named
// `target` (or a message box, for "message") opens, and then cancels it;
// other dialogs are answered from the queue as usual.
class TInterruptedPresenter : public scripted::TScriptedPresenter {
 public:
  forms::TModalResult ShowModal(forms::TForm& form) override {
    if (form.Name() != target || !Interrupt()) return TScriptedPresenter::ShowModal(form);
    form.SetModalResult(forms::mrCancel);
    return forms::mrCancel;
  }
  forms::TModalResult MessageBox(const forms::TMessageBoxRequest& request) override {
    if (target != "message" || !Interrupt()) return TScriptedPresenter::MessageBox(request);
    return forms::mrNo;
  }

  std::string target;
  std::function<void()> interruption;
  int interrupted = 0;

 private:
  // Once: later dialogs opened by the interruption itself are answered as usual.
  bool Interrupt() {
    if (interrupted > 0 || !interruption) return false;
    interrupted = 1;
    interruption();
    return true;
  }
};

struct TModal {
  const char* name;
  const char* dialog;  // form name, or "message"
  bool locked;
  std::function<void(TPelmoraAgent&, TInterruptedPresenter&, testing::TPageFixture&)> open;
};

struct TInterruption {
  const char* name;
  std::function<void(class HelperModalTest&, const TModal&)> act;
};

class HelperModalTest : public ::testing::Test {
 protected:
  HelperModalTest() {
    InstallManagerLookup(manager.socketPath());
    std::string file = manager.WriteFile("import.json", R"({"format":"pelmora-vault","version":1,
      "fields":[{"name":"Nickname","group":"Personal"}],
      "profiles":[{"name":"Home","active":true,"values":{"Nickname":["countess"]}}]})");
    manager.Run({"import", file, "--password-file", manager.passwordFile()});
    page.AddPage(Url("framed.html"), R"(<form action="done.html" method="post">
        <input id=user name=user><input type=password name=pw><input type=submit value=Go></form>
        <iframe name=side src="side.html"></iframe>)");
    page.AddPage(Url("side.html"), R"(<form action="s.html"><input name=q></form>)");
    page.AddPage(Url("other.html"), R"(<form action="o.html"><input name=o></form>)");
    // Where each case starts and ends: a helper sited on a page with forms
    // would take its first navigation for one of a page that changed its
    // forms, and cancel it.
    page.AddPage(Url("blank.html"), "<p>Nothing here.</p>");
  }
  ~HelperModalTest() override { RemoveManagerLookup(); }

 public:
  // Lets the window take what arrived from the manager.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(30ms);
      page.RunUntilIdle();
    }
  }

  testing::TPageFixture page;
  TInterruptedPresenter presenter;
  forms::TScopedPresenter presenterScope{presenter};
  testing::TManagerFixture manager;
  ComPtr<TZrBrowserHelperObject> helper = com::MakeObject<TZrBrowserHelperObject>();
};

const TModal kModals[] = {
    {"password prompt of a profile fill", "EnterPasswordForm", true,
     [](TPelmoraAgent& agent, TInterruptedPresenter& presenter, testing::TPageFixture&) {
       agent.SetFillDialogVisible(true);
       presenter.Play("choose ProfileListBox \"Home\"\nclick BitBtn2");
     }},
    {"login from the toolbar", "EnterPasswordForm", true,
     [](TPelmoraAgent& agent, TInterruptedPresenter&, testing::TPageFixture&) {
       agent.SetLoggedIn(com::WordBool::from(true));
     }},
    {"bind dialog", "ProfileBindFieldForm", false,
     [](TPelmoraAgent& agent, TInterruptedPresenter&, testing::TPageFixture& page) {
       auto field = testing::TPageFixture::ById(page.Document(), u"user");
       ASSERT_TRUE(field) << com::ToUtf8(page.browser->LocationURL());
       field->Focus();
       agent.BindField();
     }},
    {"store dialog", "PMStoreDialog", false,
     [](TPelmoraAgent& agent, TInterruptedPresenter&, testing::TPageFixture&) {
       agent.StoreForms();
     }},
    {"message box", "message", false,
     [](TPelmoraAgent& agent, TInterruptedPresenter& presenter, testing::TPageFixture&) {
       presenter.Queue("click Button1");  // the store dialog: OK; then the question
       agent.StoreForms();
     }},
};

const TInterruption kInterruptions[] = {
    {"navigation",
     [](HelperModalTest& t, const TModal&) { t.page.Load(Url("other.html")); }},
    {"frame load",
     [](HelperModalTest& t, const TModal&) {
       auto container = t.page.Document().query<dom::IOleContainer>();
       for (const auto& object : container->EnumObjects())
         if (auto frame = object.query<dom::IWebBrowser2>()) frame->Navigate(u"other.html");
       t.page.RunUntilIdle();
     }},
    {"manager quits",
     [](HelperModalTest& t, const TModal&) {
       t.manager.StopDaemon(SIGTERM);
       t.Settle();
     }},
    {"manager event",
     [](HelperModalTest& t, const TModal& modal) {
       if (modal.locked) {
         t.manager.Run({"unlock", "--password-file", t.manager.passwordFile()});
       } else {
         t.manager.Run({"lock"});
       }
       t.Settle();
     }},
    {"another command",
     [](HelperModalTest& t, const TModal&) {
       t.helper->Agent().ClearForms();
       t.helper->Agent().StoreForms();
     }},
    {"window closing",
     [](HelperModalTest& t, const TModal&) {
       t.helper->SetSite(nullptr);
       t.helper.reset();
     }},
};

TEST_F(HelperModalTest, EveryModalDialogSurvivesEveryInterruption) {
  for (const TModal& modal : kModals) {
    for (const TInterruption& interruption : kInterruptions) {
      SCOPED_TRACE(std::string(modal.name) + " x " + interruption.name);
      manager.StartDaemon(!modal.locked);
      helper = com::MakeObject<TZrBrowserHelperObject>();
      helper->SetSite(page.browser.get());
      page.Load(Url("framed.html"));
      presenter.target = modal.dialog;
      presenter.interrupted = 0;
      presenter.interruption = [&] { interruption.act(*this, modal); };
      ComPtr<IPelmoraAgent> held(&helper->Agent());
      modal.open(helper->Agent(), presenter, page);
      page.RunUntilIdle();
      EXPECT_EQ(presenter.interrupted, 1) << presenter.LogText();
      // The window works on: a page loads and is scanned.
      if (helper) {
        page.Load(Url("other.html"));
        EXPECT_EQ(helper->PageForms().Count(), 1u);
        helper->SetSite(nullptr);
      }
      helper.reset();
      page.Load(Url("blank.html"));
      presenter.interruption = nullptr;
      presenter.ClearLog();
      if (manager.daemonPid() > 0) manager.StopDaemon(SIGTERM);
    }
  }
}

}  // namespace
}  // namespace pelmora::test
