// A login brought in from another password manager, on the corpus's
// annotated sign-in forms (Formasaurus: form type "l" with a user name or
// e-mail field, "us", "ue" or "e1", and a password field, "p1"): the login's
// card fits the form, and filling it puts the user name and the password
// into exactly those two fields and changes nothing else. At least 98% of
// the forms must be filled so; each miss is named. A sign-in form many pages
// keep in a panel hidden until the user clicks "Log in" (an inline
// display:none on the form or around it) is opened first, as the page's
// script would for the user: a password goes only where the user sees it.
#include <gtest/gtest.h>

#include <filesystem>

#include "bho/FakeFillingAgent.h"
#include "bho/FieldDescription.h"
#include "bho/FormItem.h"
#include "bho/FormScan.h"
#include "common/LoginCard.h"
#include "common/TransitMatch.h"
#include "corpus/Annotations.h"
#include "engines/native/PageFetcher.h"
#include "platform/com/WideText.h"
#include "support/PageFixture.h"

namespace pelmora {
namespace {

// As long as sign-in fields take (many cut at 20 characters).
constexpr char16_t kUser[] = u"ann@example.org";
constexpr char16_t kPassword[] = u"pass word,1\"x";

struct TSignInForm {
  std::filesystem::path page;
  std::size_t index = 0;  // among the page's forms, in document order
  std::u16string userName, passwordName;
};

// Every annotated sign-in form of the corpus.
std::vector<TSignInForm> AnnotatedSignInForms() {
  std::vector<TSignInForm> forms;
  for (const auto& page : testing::AnnotatedPages()) {
    for (std::size_t i = 0; i < page.forms.size(); ++i) {
      if (page.forms[i].type != "l") continue;
      TSignInForm form{page.page, i, {}, {}};
      for (const auto& [name, type] : page.forms[i].fields) {
        if (type == "us" || type == "ue" || type == "e1") form.userName = com::ToWide(name);
        if (type == "p1") form.passwordName = com::ToWide(name);
      }
      if (!form.userName.empty() && !form.passwordName.empty()) forms.push_back(form);
    }
  }
  return forms;
}

// The form's field elements with their names and values.
struct TFieldState {
  com::ComPtr<dom::IHTMLElement> element;
  std::u16string name, value;
};

std::vector<TFieldState> FieldStates(const com::ComPtr<dom::IHTMLFormElement>& form) {
  std::vector<TFieldState> states;
  for (std::int32_t i = 0, n = form->Length(); i < n; ++i) {
    auto element = form->Item(i);
    if (!element) continue;
    bho::TFieldDescription field = bho::DescribeElement(element);
    if (field.Tag.empty()) continue;
    states.push_back({element, field.Name, field.Value});
  }
  return states;
}

bool HasField(const com::ComPtr<dom::IHTMLFormElement>& form, const std::u16string& name) {
  auto states = FieldStates(form);
  return std::any_of(states.begin(), states.end(), [&](const auto& s) { return s.name == name; });
}

// Why the login did not fill the form as it should, or empty when it did;
// counts the forms whose hidden panel was opened first.
std::string FillLogin(const TSignInForm& expected, int& opened) {
  testing::TPageFixture page;
  page.Load(com::ToUtf8(native::FileUrlFromPath(expected.page.string())));
  std::vector<com::ComPtr<dom::IHTMLFormElement>> forms;
  std::int32_t nextFormId = 1;
  bho::ScanForms(page.browser, nextFormId,
                 [&](const bho::TScannedForm& scanned) { forms.push_back(scanned.Form); });
  // The annotated form: the one at its place when it holds both fields, else
  // the first that does (a page's nested forms are counted differently).
  com::ComPtr<dom::IHTMLFormElement> form;
  auto holdsBoth = [&](const auto& f) {
    return HasField(f, expected.userName) && HasField(f, expected.passwordName);
  };
  if (expected.index < forms.size() && holdsBoth(forms[expected.index])) form = forms[expected.index];
  for (std::size_t i = 0; !form && i < forms.size(); ++i)
    if (holdsBoth(forms[i])) form = forms[i];
  if (!form) return "the annotated form is not found";

  if (testing::OpenHiddenPanel(form)) ++opened;
  bho::TFormItem item;
  item.AttachForm(form);
  TTransitFormCard card;
  item.BuildCard(card, bho::cfUrl | bho::cfMethod);
  TTransitFormSet logins;
  logins.Cards.push_back(MakeLoginCard(u"file://", kUser, kPassword));
  if (BestMatch(logins, card) == 0) return "the login does not fit the form";

  std::vector<TFieldState> before = FieldStates(form);
  test::TFakeFillingAgent agent;
  item.ApplyCard(agent, card);
  std::vector<TFieldState> after = FieldStates(form);
  if (after.size() != before.size()) return "the form's fields changed in number";
  std::string why;
  bool userIn = false, passwordIn = false;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::u16string& name = after[i].name;
    bool changed = after[i].value != before[i].value;
    if (name == expected.userName && after[i].value == kUser) {
      userIn = true;
    } else if (name == expected.passwordName && after[i].value == kPassword) {
      passwordIn = true;
    } else if (changed) {
      why += "the field \"" + com::ToUtf8(name) + "\" was changed; ";
    }
  }
  if (!userIn) why += "the user name is not in \"" + com::ToUtf8(expected.userName) + "\"; ";
  if (!passwordIn) why += "the password is not in \"" + com::ToUtf8(expected.passwordName) + "\"; ";
  return why;
}

TEST(LoginFillTest, AnImportedLoginFillsTheAnnotatedSignInFormsUserNameAndPasswordOnly) {
  auto forms = AnnotatedSignInForms();
  if (forms.empty()) GTEST_SKIP() << "no annotated sign-in forms at " << PELMORA_CORPUS;
  std::size_t filled = 0;
  int opened = 0;
  for (const auto& form : forms) {
    std::string why = FillLogin(form, opened);
    if (why.empty()) {
      ++filled;
    } else {
      std::cout << "not filled right: " << form.page.filename().string() << " form " << form.index
                << ": " << why << "\n";
    }
  }
  double share = static_cast<double>(filled) / static_cast<double>(forms.size());
  RecordProperty("signInForms", static_cast<int>(forms.size()));
  RecordProperty("filledRight", static_cast<int>(filled));
  RecordProperty("openedFromAHiddenPanel", opened);
  std::cout << "sign-in forms filled right: " << filled << " of " << forms.size() << " (" << opened
            << " opened from a hidden panel first)\n";
  EXPECT_GE(share, 0.98) << filled << " of " << forms.size();
}

}  // namespace
}  // namespace pelmora
