// The automatic fill of a form that no stored card matches, from the browser
// side's form item down to the manager's answers: profile values go to any
// site, a password only where the user stored or bound it.
#include <gtest/gtest.h>

#include "ServiceAgent.h"
#include "ServiceFixture.h"
#include "bho/FormItem.h"
#include "support/PageFixture.h"

namespace pelmora::testing {
namespace {

using com::Variant;
using com::WideString;
using com::WordBool;

constexpr const char* kLoginForm =
    "<form method=post><input id=mail name=email><input id=pw type=password name=password>"
    "<input id=heading name=compass></form>";

class AutomaticFillTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Login();
    WordBool needLogin;
    service_->PutFieldValue(0, u"E-mail", u"ann@example.org", needLogin);
    service_->PutFieldValue(0, u"Password", u"s3cret", needLogin);
  }

  // The page's fields after the automatic pass over a form that matched no
  // card: same-named fields of the page's stored cards, then the active profile.
  std::vector<std::u16string> FillUnmatched(const std::string& url) {
    TPageFixture window;
    auto document = window.LoadHtml(kLoginForm, url);
    bho::TFormItem item;
    item.AttachForm(document->Forms()->Item(0).query<dom::IHTMLFormElement>());
    TServiceAgent agent(*service_, com::ToWide(url));
    Variant stored;
    WordBool needLogin;
    // The URLs of these pages are their page keys.
    service_->FetchFormSet(com::ToWide(url), u"Stored", com::ToWide(url), stored, needLogin);
    item.FillFromStoredFields(agent, stored.isEmpty() ? TTransitFormSet{} : SetOf(stored), true);
    item.FillFromProfile(agent, u"", true, false);
    std::vector<std::u16string> values;
    for (auto id : {u"mail", u"pw", u"heading"}) {
      values.push_back(TPageFixture::ById<dom::IHTMLInputElement>(document, id)->Value());
    }
    return values;
  }
};

using Values = std::vector<std::u16string>;

TEST_F(AutomaticFillTest, APasswordFieldWithoutAStoredCardOrABindingStaysEmpty) {
  EXPECT_EQ(FillUnmatched("https://shop.example/login"), (Values{u"ann@example.org", u"", u""}));
}

TEST_F(AutomaticFillTest, APasswordIsFilledWhereTheUserBoundTheFieldOnly) {
  // The bind command's look-up: the user chose the profile field for this page field.
  WideString field = u"Password", value, alternatives;
  std::int32_t kind = vkPlain;
  WordBool found, needLogin;
  service_->LookupProfileValue(u"", u"input", u"password", u"password",
                               u"https://shop.example/login", u"", field, kind, value, alternatives,
                               found, needLogin);
  ASSERT_TRUE(found);
  EXPECT_EQ(FillUnmatched("https://shop.example/login"),
            (Values{u"ann@example.org", u"s3cret", u""}));
  EXPECT_EQ(FillUnmatched("https://other.example/login"), (Values{u"ann@example.org", u"", u""}));
}

TEST_F(AutomaticFillTest, APasswordComesFromTheCardStoredForThatPage) {
  WordBool saved, needLogin;
  auto card = TextCard(u"https://shop.example/login", {{u"password", u"password", u"card-pw"}});
  service_->SaveFormCard(u"https://shop.example/login", u"Stored", u"", SetVariant({card}), saved,
                         needLogin);
  ASSERT_TRUE(saved);
  EXPECT_EQ(FillUnmatched("https://shop.example/login"),
            (Values{u"ann@example.org", u"card-pw", u""}));
  EXPECT_EQ(FillUnmatched("https://other.example/login"), (Values{u"ann@example.org", u"", u""}));
}

}  // namespace
}  // namespace pelmora::testing
