// What a form field asks for, read from its markup on the embedded browser
// as the profile fill reads it: names, labels, languages, autocomplete
// tokens, lists, and the fields never filled.
#include <gtest/gtest.h>

#include "bho/DateParts.h"
#include "bho/FieldClassifier.h"
#include "bho/FieldDescription.h"
#include "bho/FieldWords.h"
#include "bho/ListContent.h"
#include "bho/ProfileCandidates.h"
#include "support/PageFixture.h"

namespace pelmora::bho {
namespace {

using K = TFieldKind;
using testing::TPageFixture;

// Pairs a snippet of markup with the kind ClassifyField should give to its field.
struct Case {
  const char* markup;  // the field has the id "x"
  K kind;
};

class FieldClassifierTest : public ::testing::Test {
 protected:
  // Runs the same path the profile fill takes: the markup is wrapped in a form, the field is
  // described, its signals are read and then classified. A missing x records a failure and returns
  // a default TFieldClass.
  TFieldClass Classify(const std::string& markup) {
    auto document = page_.LoadHtml("<form>" + markup + "</form>");
    auto element = TPageFixture::ById(document, u"x");
    EXPECT_TRUE(element) << markup;
    if (!element) return {};
    TFieldDescription field = DescribeElement(element);
    return ClassifyField(ReadFieldSignals(element, field.Tag, field.Type, field.Name));
  }
  // Kinds are compared through KindName so that a failure prints readable names, followed by the
  // markup and ExplainFieldClass's account of the verdict.
  void Expect(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      TFieldClass verdict = Classify(c.markup);
      EXPECT_EQ(KindName(verdict.kind), KindName(c.kind)) << c.markup << "\n"
                                                          << ExplainFieldClass(verdict);
    }
  }

  TPageFixture page_;
};

// Names split into words, and prefixes, dollar-separated control paths and bracketed containers
// are looked through. compass and input_6 hold no known word and stay Unknown.
TEST_F(FieldClassifierTest, NamesAreSplitIntoWordsWithPrefixesAndContainersSeenThrough) {
  Expect({
      {"<input id=x name=account_firstname>", K::FirstName},
      {"<input id=x name='customer[last_name]'>", K::LastName},
      {"<input id=x name='ctl00$Main$txtFirstName'>", K::FirstName},
      {"<input id=x name='data[User][email_confirm]'>", K::Email},
      {"<input id=x name=emailconfirm>", K::Email},
      {"<input id=x name=userMailAddress>", K::Email},
      {"<input id=x name='megacard[postcode]'>", K::Postcode},
      {"<input id=x name=billing_city>", K::City},
      {"<input id=x name=vb_login_username>", K::UserName},
      {"<input id=x name=companyName>", K::Company},
      {"<input id=x name=address2>", K::AddressLine2},
      {"<input id=x name=compass>", K::Unknown},
      {"<input id=x name=input_6>", K::Unknown},
  });
}

// Labels are found through for, by wrapping the field, in a preceding table cell or list text, and
// through placeholder, aria-label and aria-labelledby.
TEST_F(FieldClassifierTest, ALabelNamesAFieldWhoseNameSaysNothing) {
  Expect({
      {"<label for=x>First name</label><input id=x name=input_6>", K::FirstName},
      {"<label>Last name <input id=x name=SurveyData2></label>", K::LastName},
      {"<table><tr><td>E-mail address:</td><td><input id=x name=f3></td></tr></table>", K::Email},
      {"<ul><li>City <input id=x name=f4></li></ul>", K::City},
      {"<input id=x name=f5 placeholder='Your phone number'>", K::Phone},
      {"<input id=x name=f6 aria-label='Postal code'>", K::Postcode},
      {"<span id=l>Company</span><input id=x name=f7 aria-labelledby=l>", K::Company},
      // The text before a field belongs to it only while no other field comes first.
      {"First name <input name=a> <input id=x name=f8>", K::Unknown},
      // A label outweighs a name written for programmers.
      {"<label for=x>E-mail</label><input id=x name=login>", K::Email},
      {"<label for=x>Username</label><input id=x name=name>", K::UserName},
      // A field that takes either takes the e-mail address.
      {"<label for=x>Username or e-mail</label><input id=x name=f9>", K::Email},
  });
}

// Label words in many languages and scripts, including scripts written without spaces, must map to
// the same kinds.
TEST_F(FieldClassifierTest, WordsOfManyLanguagesAreKnown) {
  Expect({
      {"<label for=x>Vorname</label><input id=x>", K::FirstName},
      {"<label for=x>Nom de famille</label><input id=x>", K::LastName},
      {"<label for=x>Correo electrónico</label><input id=x>", K::Email},
      {"<label for=x>Telefone</label><input id=x>", K::Phone},
      {"<label for=x>Città</label><input id=x>", K::City},
      {"<label for=x>Woonplaats</label><input id=x>", K::City},
      {"<label for=x>Фамилия</label><input id=x>", K::LastName},
      {"<label for=x>Nazwisko</label><input id=x>", K::LastName},
      {"<label for=x>Příjmení</label><input id=x>", K::LastName},
      {"<label for=x>Irányítószám</label><input id=x>", K::Postcode},
      {"<label for=x>Şehir</label><input id=x>", K::City},
      {"<label for=x>邮箱</label><input id=x>", K::Email},
      {"<label for=x>お名前（姓）</label><input id=x>", K::LastName},
      {"<label for=x>이메일</label><input id=x>", K::Email},
      {"<label for=x>Indirizzo email</label><input id=x>", K::Email},
      {"<label for=x>Dirección de correo</label><input id=x>", K::Email},
      {"<label for=x>Indirizzo web</label><input id=x>", K::WebSite},
  });
}

// An autocomplete token wins over a label (given-name over Name). The section and shipping
// prefixes are skipped, and work and mobile qualify tel. With autocomplete=off, the type attribute
// still decides.
TEST_F(FieldClassifierTest, TheAutocompleteTokenAndTheInputTypeSpeakFirst) {
  Expect({
      {"<label for=x>Name</label><input id=x autocomplete=given-name>", K::FirstName},
      {"<input id=x name=q autocomplete='section-a shipping postal-code'>", K::Postcode},
      {"<input id=x name=contact autocomplete='work tel'>", K::Phone},
      {"<input id=x autocomplete='mobile tel'>", K::MobilePhone},
      {"<input id=x autocomplete=bday-month>", K::BirthMonth},
      {"<input id=x name=a1 autocomplete=off type=email>", K::Email},
      {"<input id=x name=a2 type=tel>", K::Phone},
      {"<input id=x name=a3 type=url>", K::WebSite},
  });
}

// These kinds mark fields the fill leaves alone. A text field named Title stays Unknown, unlike
// the list of salutations further down.
TEST_F(FieldClassifierTest, SearchCaptchaCodesCommentsQuantitiesAnswersAndHoneypotsAreNeverFilled) {
  Expect({
      {"<input id=x name=q>", K::Search},
      {"<input id=x type=search name=name>", K::Search},
      {"<label for=x>Security code</label><input id=x name=f1>", K::Captcha},
      {"<input id=x name=coupon_code>", K::Coupon},
      {"<input id=x name=promo>", K::Coupon},
      {"<textarea id=x name=comment></textarea>", K::Comment},
      {"<input id=x name=Title>", K::Unknown},
      {"<input id=x name=subject>", K::Subject},
      {"<input id=x name=qty>", K::Quantity},
      {"<input id=x name=security_answer>", K::SecurityAnswer},
      {"<input id=x name=honeypot>", K::Honeypot},
  });
  // A read-only or a disabled field is reported through why, even when its name is email.
  EXPECT_EQ(Classify("<input id=x name=email readonly>").why, "read-only");
  EXPECT_EQ(Classify("<input id=x name=email disabled>").why, "disabled");
}

// Lists whose names say nothing are judged by their options: ten country names after a
// placeholder, two-letter state codes, gender words or salutations.
TEST_F(FieldClassifierTest, AListIsReadFromWhatItOffers) {
  Expect({
      {"<select id=x name=f1><option>Choose<option>Germany<option>France<option>Italy<option>Spain"
       "<option>Austria<option>Poland<option>Japan<option>Brazil<option>Canada<option>Mexico</"
       "select>",
       K::Country},
      {"<select id=x name=f2><option>--<option>AL<option>AK<option>AZ<option>AR<option>CA<option>CO"
       "<option>CT<option>DE<option>FL<option>GA</select>",
       K::State},
      {"<select id=x name=f3><option><option>Männlich<option>Weiblich</select>", K::Gender},
      {"<select id=x name=f4><option>Mr.<option>Mrs.<option>Ms.</select>", K::Title},
      {"<label for=x>Title</label><select id=x><option>Mr<option>Ms</select>", K::Title},
  });
}

// Date parts are read from suffixes such as _day and _m, from a bracketed year, or from a whole
// birthdate.
TEST_F(FieldClassifierTest, ThePartsOfABirthDateAreTold) {
  Expect({
      {"<input id=x name=dob_day>", K::BirthDay},
      {"<input id=x name='data[date_of_birth_m]'>", K::BirthMonth},
      {"<input id=x name='profile_nascimento[year]'>", K::BirthYear},
      {"<input id=x name=birthdate>", K::BirthDate},
  });
  // A date's later lists after its first: no word of their own but what they offer.
  std::string months = "<select name=m>";
  // The list named m, offering 1 to 12, has no word of its own to go by.
  for (int m = 1; m <= 12; ++m) months += "<option>" + std::to_string(m);
  months += "</select>";
  auto document = page_.LoadHtml("<form>" + months + "</form>");
  // The list has no id, so it is reached as the first element of the first form.
  auto element = document->Forms()->Item(0).query<dom::IHTMLFormElement>()->Item(0);
  TFieldSignals signals = ReadFieldSignals(element, u"select", u"", u"m");
  // The second argument passes the kind of the preceding field. After a BirthDay, the numbers 1 to
  // 12 read as BirthMonth; after an Unknown, they say nothing.
  EXPECT_EQ(ClassifyField(signals, K::BirthDay).kind, K::BirthMonth);
  EXPECT_EQ(ClassifyField(signals, K::Unknown).kind, K::Unknown);
}

TEST_F(FieldClassifierTest, TheFormTellsWhichNameAFieldCalledNameIs) {
  // Classifies the whole form through ProfileCandidates, where neighbouring fields shape each
  // verdict. It returns the verdict of the field with the given name, or a default one if there is
  // no such field.
  auto kindOf = [&](const std::string& markup, const std::u16string& name) {
    auto document = page_.LoadHtml("<form>" + markup + "</form>");
    auto candidates = ProfileCandidates(document->Forms()->Item(0).query<dom::IHTMLFormElement>());
    for (const auto& candidate : candidates)
      if (candidate.Field.Name == name) return candidate.Verdict;
    return TFieldClass{};
  };
  const std::string email = "<label>E-mail <input name=m></label>";
  // Next to a first-name field, a field labelled Name is taken as the last name.
  EXPECT_EQ(
      kindOf("<label>Vorname <input name=a></label><label>Name <input name=b></label>", u"b").kind,
      K::LastName);
  // Nombre next to Apellidos is the first name.
  EXPECT_EQ(
      kindOf("<label>Nombre <input name=a></label><label>Apellidos <input name=b></label>", u"a")
          .kind,
      K::FirstName);
  // Name alone, next to an e-mail field, is the full name.
  EXPECT_EQ(kindOf("<label>Name <input name=a></label>" + email, u"a").kind, K::FullName);
  // A search form's lists filter what it finds: they ask nothing of the user.
  std::string countries = "<select name=c>";
  for (const char* country : {"Germany", "France", "Italy", "Spain", "Austria", "Poland", "Japan",
                              "Brazil", "Canada", "Mexico"})
    countries += std::string("<option>") + country;
  countries += "</select>";
  // A form with a q field counts as a search form, so its list is not filled. Adding an e-mail
  // field turns the same list back into a Country.
  EXPECT_EQ(kindOf("<input name=q>" + countries, u"c").why, "in a search form");
  EXPECT_EQ(kindOf("<input name=q>" + countries + email, u"c").kind, K::Country);
}

// Words come out in lower case. An acronym run stays together before the next capitalised word,
// digits are split off, brackets, dots and dollar signs separate words, and ß folds to ss.
TEST(FieldWordsTest, SplitsNamesAtSeparatorsCaseChangesAndDigits) {
  using Words = std::vector<std::u16string>;
  EXPECT_EQ(SplitFieldWords(u"billingEmail"), (Words{u"billing", u"email"}));
  EXPECT_EQ(SplitFieldWords(u"HTTPServer_url"), (Words{u"http", u"server", u"url"}));
  EXPECT_EQ(SplitFieldWords(u"address1"), (Words{u"address", u"1"}));
  EXPECT_EQ(SplitFieldWords(u"user[e-mail].$x"), (Words{u"user", u"e", u"mail", u"x"}));
  EXPECT_EQ(SplitFieldWords(u"Straße"), (Words{u"strasse"}));
}

// The order is worked out from where the four-digit year sits and which number cannot be a month:
// 07/23/1985 must be month first, since 23 cannot be a month. When both numbers could be months,
// 03/04/1985 is read day first.
TEST(DatePartsTest, ADateIsTakenApartWhateverItsOrder) {
  struct DateCase {
    const char16_t* text;
    int year, month, day;
  } cases[] = {{u"1985-07-23", 1985, 7, 23},
               {u"23.07.1985", 1985, 7, 23},
               {u"07/23/1985", 1985, 7, 23},
               {u"03/04/1985", 1985, 4, 3}};
  for (const auto& c : cases) {
    auto date = ParseDate(c.text);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->Year, c.year);
    EXPECT_EQ(date->Month, c.month);
    EXPECT_EQ(date->Day, c.day);
  }
  EXPECT_FALSE(ParseDate(u"Ada"));
  // Month 13 is refused rather than carried over into the next year.
  EXPECT_FALSE(ParseDate(u"1985-13-01"));
  // The zero-padded number comes first, followed by the plain number and the month's names in
  // several languages.
  auto month = DatePartTexts({1985, 7, 23}, K::BirthMonth);
  EXPECT_EQ(month.front(), u"07");
  for (const char16_t* name : {u"7", u"july", u"jul", u"juli", u"juillet", u"julio", u"июль"})
    EXPECT_NE(std::find(month.begin(), month.end(), name), month.end()) << com::ToUtf8(name);
  // A day gives only its padded and its plain number, in that order.
  EXPECT_EQ(DatePartTexts({1985, 7, 3}, K::BirthDay), (std::vector<std::u16string>{u"03", u"3"}));
}

}  // namespace
}  // namespace pelmora::bho
