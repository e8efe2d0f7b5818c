// A login (no field names, no positions) fills a sign-in form: the one
// visible password field and the nearest visible user-name field before it,
// and nothing else; a form asking for a new password, or whose password the
// user cannot see, gets nothing.
#include <gtest/gtest.h>

#include "FormPage.h"
#include "bho/SignInFields.h"
#include "common/LoginCard.h"
#include "platform/com/WideText.h"

namespace {

using namespace pelmora;
using pelmora::test::TFormPage;

// One form's markup, the ids of the inputs that must end up holding the user name and the
// password, and the expected Complete flag of the fill.
struct Case {
  const char* what;
  std::string html;
  std::u16string userId, passwordId;  // empty: the field must stay empty (none, or not filled)
  bool complete;
};

// Each case fills its form from a login card for user "ann" and password "s3cret", then walks
// every input of the form: the input whose id is userId must read "ann", the one whose id is
// passwordId must read "s3cret", and every other input must stay empty, so a stray fill anywhere
// fails.
TEST(SignInFieldsTest, FillsTheVisiblePasswordAndTheUserFieldBeforeIt) {
  const std::vector<Case> cases = {
      {"plain", "<form><input id=u name=login><input id=p type=password name=pw></form>", u"u", u"p", true},
      {"the nearest text input before the password, not a search box before it",
       "<form><input id=q name=q><input id=u type=email name=mail><input id=x type=checkbox name=keep>"
       "<input id=p type=password name=pw><input id=after name=code></form>",
       u"u", u"p", true},
      {"a hidden user field is passed over",
       "<form><input id=u name=user><input id=h name=honeypot style='display:none'>"
       "<input id=p type=password name=pw></form>",
       u"u", u"p", true},
      {"a phone number signs in", "<form><input id=u type=tel name=phone><input id=p type=password name=pw></form>",
       u"u", u"p", true},
      {"a password step of its own", "<form><input id=p type=password name=pw><input id=q name=after></form>", u"",
       u"p", true},
      {"a new password and its repetition: no sign-in form",
       "<form><input id=u name=user><input id=p type=password name=pw><input id=r type=password name=pw2></form>",
       u"", u"", false},
      {"a password the user cannot see",
       "<form><input id=u name=user><input id=p type=password name=pw style='visibility:hidden'></form>", u"", u"",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFormPage page(c.html);
    // A fresh tracker for each case keeps one form's recorded changes out of the next.
    bho::TElementChangingTracker tracker;
    auto result = bho::FillSignInForm(page.Form(), MakeLoginCard(u"http://shop.example", u"ann", u"s3cret"), tracker);
    EXPECT_EQ(result.Complete, c.complete);
    auto form = page.Form();
    for (std::int32_t i = 0, n = form->Length(); i < n; ++i) {
      auto element = form->Item(i);
      auto input = element.query<dom::IHTMLInputElement>();
      // Checkboxes are passed over because a checkbox's value defaults to "on" and is not filled
      // text; elements that are not inputs have no value to check.
      if (!input || input->Type() == u"checkbox") continue;
      std::u16string id = element->Id();
      // Every input in the cases carries an id, so an empty userId or passwordId matches no input.
      std::u16string expected = id == c.userId ? u"ann" : id == c.passwordId ? u"s3cret" : u"";
      EXPECT_EQ(input->Value(), expected) << com::ToUtf8(id);
    }
  }
}

// LoginFit scores a form card by its fields: a lone text input gets 0, and adding a password field
// raises the score to kLoginScore; LoginUser and LoginPassword read back what MakeLoginCard
// stored.
TEST(SignInFieldsTest, ALoginFitsOnlyAFormWithAPasswordField) {
  TTransitFormCard login = MakeLoginCard(u"https://shop.example", u"ann", u"s3cret");
  TTransitFormCard page;
  page.Method = u"post";
  TTransitField search;
  search.Position = 0;
  search.Tag = u"input";
  search.FieldType = u"text";
  page.Fields.push_back(search);
  EXPECT_EQ(LoginFit(page), 0);
  TTransitField password = search;
  password.Position = 1;
  password.FieldType = u"password";
  page.Fields.push_back(password);
  EXPECT_EQ(LoginFit(page), kLoginScore);
  EXPECT_EQ(LoginUser(login), u"ann");
  EXPECT_EQ(LoginPassword(login), u"s3cret");
}

}  // namespace
