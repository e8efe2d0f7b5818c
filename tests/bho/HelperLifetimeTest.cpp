// The helper's hold on its window ends with SetSite(null) and with its
// destruction: the agent is no longer published, its manager connection
// and callbacks are gone, the page's forms are no longer heard, and a
// toolbar command or manager event that comes later does nothing.
#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "bho/BHOUnit.h"
#include "common/AgentProperty.h"
#include "common/ManagerLookup.h"
#include "presenters/scripted/ScriptedPresenter.h"
#include "support/PageFixture.h"

namespace pelmora::test {
namespace {

using com::ComPtr;

constexpr char kPage[] = "http://site.test/form.html";

class HelperLifetimeTest : public ::testing::Test {
 protected:
  HelperLifetimeTest() {
    InstallManagerLookup(manager.socketPath());
    page.AddPage(kPage, R"(<form action="done.html"><input name=user></form>)");
    manager.StartDaemon(/*unlocked=*/true);
  }
  ~HelperLifetimeTest() override { RemoveManagerLookup(); }

  com::Variant Published() { return page.browser->GetProperty(AgentPropertyName()); }
  ComPtr<IPelmoraAgent> PublishedAgent() {
    com::Variant value = Published();
    if (value.type() != com::VarType::Unknown) return {};
    return value.asUnknown().query<IPelmoraAgent>();
  }

  testing::TPageFixture page;
  scripted::TScriptedPresenter presenter;
  forms::TScopedPresenter presenterScope{presenter};
  testing::TManagerFixture manager;
};

// Unsited (or gone): the agent a toolbar still holds passes nothing on.
TEST_F(HelperLifetimeTest, AfterSetSiteNullOrDestructionNothingReachesTheHelper) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "unsited");
    auto helper = com::MakeObject<TZrBrowserHelperObject>();
    helper->SetSite(page.browser.get());
    page.Load(kPage);
    ComPtr<IPelmoraAgent> agent = PublishedAgent();
    ASSERT_TRUE(agent);
    auto& concrete = helper->Agent();
    ASSERT_TRUE(concrete.IsAttached());
    ASSERT_EQ(helper->PageForms().Count(), 1u);

    helper->SetSite(nullptr);
    if (destroy) helper.reset();
    EXPECT_TRUE(Published().isEmptyOrNull());
    if (!destroy) {
      EXPECT_FALSE(concrete.IsAttached());
      EXPECT_EQ(helper->PageForms().Count(), 0u);
    }
    // A command of the toolbar that kept the agent: "Save forms" would
    // say "There are not forms on the page!" if it reached a helper.
    agent->StoreForms();
    agent->FillForm();
    agent->ClearForms();
    EXPECT_TRUE(presenter.Shown().empty());
    // The page's next load is not scanned: no form is numbered.
    page.Load(kPage);
    auto form = page.Document()->Forms()->Item(0);
    EXPECT_TRUE(form->GetAttribute(u"FormID").isEmptyOrNull());
  }
}

// Sited again, the helper hears its browser and publishes its agent anew.
TEST_F(HelperLifetimeTest, SitedAgainItWorksAsBefore) {
  auto helper = com::MakeObject<TZrBrowserHelperObject>();
  helper->SetSite(page.browser.get());
  helper->SetSite(nullptr);
  helper->SetSite(page.browser.get());
  page.Load(kPage);
  EXPECT_TRUE(PublishedAgent());
  EXPECT_EQ(helper->PageForms().Count(), 1u);
  helper->SetSite(nullptr);
}

}  // namespace
}  // namespace pelmora::test
