// What the helper does by itself when a page loads, on the embedded browser
// with a real manager: with the vault locked it asks nothing and says so
// once per window; Active off and a refresh whose delay is no number keep
// the automatic pass away; a zero-delay refresh is entered into the loop
// guard; and the notices of "Save forms" and "Bind field" on pages that
// give them nothing to work on.
#include <gtest/gtest.h>

#include <algorithm>

#include "ManagerFixture.h"
#include "bho/BHOUnit.h"
#include "common/ManagerLookup.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "presenters/scripted/ScriptedPresenter.h"
#include "support/PageFixture.h"

namespace pelmora::test {
namespace {

using com::ComPtr;

constexpr char kSite[] = "http://site.test/";
constexpr char16_t kLockedNotice[] = u"The Pelmora manager is locked.";

std::string Url(const std::string& page) { return kSite + page; }

class HelperPageLoadTest : public ::testing::Test {
 protected:
  void Start(bool unlocked) {
    InstallManagerLookup(manager.socketPath());
    manager.StartDaemon(unlocked);
    helper->SetSite(page.browser.get());
  }
  ~HelperPageLoadTest() override {
    helper->SetSite(nullptr);
    helper.reset();
    RemoveManagerLookup();
  }

  void Load(const std::string& name, const std::string& html) {
    page.AddPage(Url(name), html);
    page.Load(Url(name));
  }
  std::u16string Notice() {
    for (forms::TForm* form : presenter.Shown())
      if (auto* notice = dynamic_cast<TPMMessageDialog*>(form)) return notice->Memo1.Text();
    return u"";
  }
  int Logged(const std::string& entry) {
    const auto& log = presenter.Log();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.find(entry) != std::string::npos;
    }));
  }
  bool Says(const std::u16string& text) { return Notice().find(text) != std::u16string::npos; }

  testing::TPageFixture page;
  scripted::TScriptedPresenter presenter;
  forms::TScopedPresenter presenterScope{presenter};
  testing::TManagerFixture manager;
  ComPtr<TZrBrowserHelperObject> helper = com::MakeObject<TZrBrowserHelperObject>();
};

constexpr char kLoginForm[] =
    R"(<form action="done.html" method="post"><input name=user><input type=password name=pw>
       <input type=submit value=Go></form>)";

// Three loads of pages with forms while the vault is locked: no password
// prompt at all, one notice for the window.
TEST_F(HelperPageLoadTest, ALockedVaultIsToldOnceAndNeverAskedFor) {
  Start(/*unlocked=*/false);
  Load("a.html", kLoginForm);
  EXPECT_TRUE(Says(kLockedNotice)) << presenter.LogText();
  Load("b.html", kLoginForm);
  Load("c.html", std::string(kLoginForm) + kLoginForm);
  EXPECT_EQ(Logged("modal EnterPasswordForm"), 0) << presenter.LogText();
  EXPECT_EQ(Logged("show PMMessageDialog"), 1) << presenter.LogText();
}

// Whether the automatic pass runs on a loaded page; the locked vault's
// notice shows that it ran.
TEST_F(HelperPageLoadTest, TheAutomaticPassRunsOnlyWhenActiveAndTheRefreshReads) {
  struct Case {
    const char* name;
    const char* head;
    bool active;
    bool runs;
    std::size_t refreshEntries;
  } cases[] = {
      {"plain page", "", true, true, 0},
      {"refresh after 5 s", R"(<meta http-equiv="refresh" content="5; url=b.html">)", true, true,
       0},
      {"refresh at once", R"(<meta http-equiv="refresh" content="0; url=b.html">)", true, true,
       1},
      {"delay no number", R"(<meta http-equiv="refresh" content="soon; url=b.html">)", true,
       false, 0},
      {"Active off", "", false, false, 0},
  };
  Start(/*unlocked=*/false);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.ClearLog();
    // A fresh window each time: the locked notice is told once per window.
    // (on a page without forms, or it would take its first navigation for
    // one of a page that changed its forms, and cancel it)
    auto fresh = com::MakeObject<TZrBrowserHelperObject>();
    helper->SetSite(nullptr);
    Load("blank.html", "<p>Nothing here.</p>");
    helper = fresh;
    helper->SetSite(page.browser.get());
    helper->Agent().SetActive(com::WordBool::from(c.active));
    Load("p" + std::to_string(++number) + ".html",
         std::string("<head>") + c.head + "</head><body>" + kLoginForm + "</body>");
    EXPECT_EQ(Logged("show PMMessageDialog") == 1, c.runs) << presenter.LogText();
    std::size_t refreshes = 0;
    for (const auto& entry : helper->Tracer().Items())
      if (entry.Kind == bho::akRefresh && entry.TargetUrl == u"b.html") ++refreshes;
    EXPECT_EQ(refreshes, c.refreshEntries);
    EXPECT_EQ(Logged("modal EnterPasswordForm"), 0);
  }
}

// Commands on a page that gives them nothing: a notice, no dialog.
TEST_F(HelperPageLoadTest, CommandsWithoutTheirFieldSayWhy) {
  struct Case {
    const char* name;
    const char* html;
    const char* focus;  // id of the element to focus, or none
    void (TPelmoraAgent::*command)();
    const char16_t* notice;
  } cases[] = {
      {"Save forms without forms", "<p>Nothing to fill.</p>", nullptr, &TPelmoraAgent::StoreForms,
       u"There are not forms on the page!"},
      {"Bind field on a file input", R"(<form><input type=file id=f name=f></form>)", "f",
       &TPelmoraAgent::BindField, u"Cannot bind this field!"},
  };
  Start(/*unlocked=*/true);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.ClearLog();
    Load("q" + std::to_string(++number) + ".html", c.html);
    if (c.focus)
      testing::TPageFixture::ById(page.Document(), com::ToWide(c.focus))->Focus();
    (helper->Agent().*c.command)();
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_EQ(Logged("modal"), 0) << presenter.LogText();
  }
}

}  // namespace
}  // namespace pelmora::test
