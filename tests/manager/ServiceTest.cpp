/*
 * Drives TManagerService directly through the ServiceTest fixture, covering login and its
 * throttle, and which calls answer while the vault is locked. It also covers saving, matching,
 * fetching and removing form cards and other records, defaults per profile or for all profiles,
 * automatic record names, and the order in which profile lookups pick a field. The remaining tests
 * cover caption translation, packed settings, changes made by another process, the banner reply
 * and late-bound calls by slot number. Tests control time by advancing the fixture's now_, and
 * they read raised events through TakeEvents or events_.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServiceFixture.h"
#include "common/AdvertisingStream.h"
#include "common/CommaText.h"
#include "common/Lexicon.h"
#include "common/StreamPrimitives.h"
#include "manager/Settings.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::testing {
namespace {

using com::Variant;
using com::WideString;
using com::WordBool;

// Serves both as the page key and as the URL; its host, shop.example, is what the service suggests
// as a record name.
constexpr const char16_t* kKey = u"https://shop.example/login";

TEST_F(ServiceTest, LoginUnlocksAndReportsEachChange) {
  WordBool in;
  service_->IsLoggedIn(in);
  EXPECT_FALSE(in);
  try {
    service_->Login(u"not it");
    FAIL() << "a wrong password was accepted";
  } catch (const com::OleException& e) {
    EXPECT_EQ(e.errorCode(), com::E_ACCESSDENIED);
    EXPECT_STREQ(e.what(), "Wrong password");
  }
  // After the first wrong password there is a 1 s wait; stepping 1 s lets the empty password be
  // checked and refused, which doubles the wait to 2 s. The later 2 s step lets Login through.
  now_ += std::chrono::seconds(1);
  EXPECT_THROW(service_->Login(u""), com::OleException);
  // Refused logins raise no event.
  EXPECT_TRUE(TakeEvents().empty());

  now_ += std::chrono::seconds(2);
  Login();
  Login();  // already open: no second event
  service_->IsLoggedIn(in);
  EXPECT_TRUE(in);
  // events_ is read directly because the event's argument, true for login and false for logout, is
  // checked too.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].first, kDispOnLogin);
  EXPECT_EQ(events_[0].second.at(0), Variant(true));
  events_.clear();

  service_->Logout();
  // The second Logout, like the second Login, raises nothing.
  service_->Logout();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].second.at(0), Variant(false));
}

// The message of the Login's refusal; empty when it was accepted.
std::string LoginAnswer(manager::TManagerService& service, const WideString& password) {
  // Returns the refusal text so tests can tell a wrong password from a throttled try; any other
  // error code still returns its message but fails the expectation.
  try {
    service.Login(password);
    return {};
  } catch (const com::OleException& e) {
    EXPECT_EQ(e.errorCode(), com::E_ACCESSDENIED);
    return e.what();
  }
}

// Trace: guess 1 fails and starts a 1 s wait. After 1 s, guess 2 fails and the wait becomes 2 s.
// One second later 1 s is still left. After that second, guess 3 fails and the wait becomes 4 s.
// Once 4 s have passed, the right password is accepted.
TEST_F(ServiceTest, EachWrongPasswordDoublesTheWaitBeforeTheNextTry) {
  using std::chrono::seconds;
  const std::string wrong = "Wrong password";
  EXPECT_EQ(LoginAnswer(*service_, u"guess 1"), wrong);
  // While the wait runs even the right password is refused, unchecked.
  EXPECT_EQ(LoginAnswer(*service_, u"pass phrase"), "Too many wrong passwords: try again in 1 s");
  now_ += seconds(1);
  EXPECT_EQ(LoginAnswer(*service_, u"guess 2"), wrong);
  now_ += seconds(1);
  EXPECT_EQ(LoginAnswer(*service_, u"guess 3"), "Too many wrong passwords: try again in 1 s");
  now_ += seconds(1);
  // The 2 s wait has run out, so this guess is checked; the failure doubles the wait to 4 s.
  EXPECT_EQ(LoginAnswer(*service_, u"guess 3"), wrong);
  EXPECT_EQ(LoginAnswer(*service_, u"pass phrase"), "Too many wrong passwords: try again in 4 s");
  now_ += seconds(4);
  // An empty answer means the login was accepted; the throttle resets, so the next failure waits
  // only 1 s.
  EXPECT_EQ(LoginAnswer(*service_, u"pass phrase"), "");
  // A right password starts the count again.
  EXPECT_EQ(LoginAnswer(*service_, u"guess 4"), wrong);
  now_ += seconds(1);
  EXPECT_EQ(LoginAnswer(*service_, u"pass phrase"), "");
}

// Each round fails once, then checks the full wait, the last second of it, and zero once it has
// passed. Doubling 32 would give 64, but the wait stays at 60 from then on.
TEST(LoginThrottle, WaitsDoubleFromOneSecondUpToAMinute) {
  using std::chrono::seconds;
  manager::TLoginThrottle::Clock::time_point now{};
  manager::TLoginThrottle throttle([&] { return now; });
  EXPECT_EQ(throttle.WaitLeft(), seconds(0));
  for (int expected : {1, 2, 4, 8, 16, 32, 60, 60}) {
    throttle.Failed();
    EXPECT_EQ(throttle.WaitLeft(), seconds(expected));
    now += seconds(expected - 1);
    EXPECT_EQ(throttle.WaitLeft(), seconds(1));
    now += seconds(1);
    EXPECT_EQ(throttle.WaitLeft(), seconds(0));
  }
  throttle.Failed();
  // Succeeded clears the failure count, so the next failure starts over at 1 s.
  throttle.Succeeded();
  EXPECT_EQ(throttle.WaitLeft(), seconds(0));
  throttle.Failed();
  EXPECT_EQ(throttle.WaitLeft(), seconds(1));
}

TEST_F(ServiceTest, SecretOperationsAskForLoginWhileLocked) {
  Variant v;
  WideString text, field, value;
  WordBool needLogin, flag;
  std::int32_t kind = -1;
  // Resetting needLogin after each check means a call that fails to set it cannot pass on a stale
  // true.
  auto expectNeedLogin = [&](const char* what) {
    EXPECT_TRUE(needLogin) << what;
    needLogin = WordBool{};
  };
  service_->LookupProfileValue(u"", u"input", u"text", u"firstname", kKey, u"", field, kind, value, text, flag, needLogin);
  expectNeedLogin("LookupProfileValue");
  EXPECT_FALSE(flag);
  service_->GetProfileFields(v, needLogin);
  expectNeedLogin("GetProfileFields");
  service_->RemoveRecord(kKey, u"x", needLogin);
  expectNeedLogin("RemoveRecord");
  service_->PutFieldValue(0, u"First name", u"Ann", needLogin);
  expectNeedLogin("PutFieldValue");
  service_->FetchFormSet(kKey, u"x", kKey, v, needLogin);
  expectNeedLogin("FetchFormSet");
  service_->SaveFormCard(kKey, u"x", kKey, SetVariant({TextCard(kKey, {})}), flag, needLogin);
  expectNeedLogin("SaveFormCard");
  EXPECT_FALSE(flag);
  service_->SaveRecord(kRecordMail, kKey, u"x", kKey, Variant(com::ByteArray{0, {1}}), flag, needLogin);
  expectNeedLogin("SaveRecord");
  service_->FetchRecord(kRecordMail, kKey, u"x", kKey, v, needLogin);
  expectNeedLogin("FetchRecord");
  // PutFieldValues has no needLogin output and throws while locked instead.
  EXPECT_THROW(service_->PutFieldValues(u"a\r\n"), std::exception);

  // What needs no secret still answers.
  WideString active;
  // A fresh vault's active profile is named Default.
  service_->GetProfiles(v, active);
  EXPECT_EQ(active, u"Default");
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ServiceTest, FormCardsAreSavedMatchedFetchedAndRemoved) {
  Login();
  TakeEvents();
  auto login = TextCard(kKey, {{u"user", u"text", u"ann"}, {u"pass", u"password", u"pw1"}});
  auto other = TextCard(kKey, {{u"user", u"text", u"bob"}, {u"pass", u"password", u"pw2"}});
  auto search = TextCard(kKey, {{u"q", u"text", u"shoes"}});
  WordBool saved, needLogin;
  service_->SaveFormCard(kKey, u"Ann", kKey, SetVariant({login}), saved, needLogin);
  EXPECT_TRUE(saved);
  service_->SaveFormCard(kKey, u"Bob", kKey, SetVariant({other}), saved, needLogin);
  service_->SaveFormCard(kKey, u"Search", kKey, SetVariant({search}), saved, needLogin);
  // Each successful save raises one database change event.
  EXPECT_EQ(TakeEvents(), (std::vector<com::DISPID>{kDispOnDatabaseChange, kDispOnDatabaseChange, kDispOnDatabaseChange}));

  WideString name;
  // The match goes by field values: bob finds the card saved as Bob, while eve matches no stored
  // card and gives an empty name.
  service_->FindFormCard(kKey, SetVariant({other}), name);
  EXPECT_EQ(name, u"Bob");
  service_->FindFormCard(kKey, SetVariant({TextCard(kKey, {{u"user", u"text", u"eve"}, {u"pass", u"password", u"x"}})}), name);
  EXPECT_EQ(name, u"");

  // The page's empty login form fits both login cards, not the search card.
  Variant matches;
  WideString defaultSet, defaultCard;
  WordBool found;
  // The page's card has an empty URL and empty values, as a form read before the user has typed
  // anything.
  auto page = SetVariant({TextCard(u"", {{u"user", u"text", u""}, {u"pass", u"password", u""}})});
  service_->MatchPage(kKey, page, matches, defaultSet, defaultCard, found);
  using Pair = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(Pairs(matches), (std::vector<Pair>{{kKey, u"Ann"}, {kKey, u"Bob"}}));
  EXPECT_EQ(defaultCard, u"Ann");  // the best match, the earlier on a tie
  EXPECT_TRUE(found);

  // An empty profile name with false ties the default to the active profile; later in this file
  // the same call throws when no profile exists.
  service_->MakeDefault(kKey, u"Bob", u"", WordBool::from(false));
  service_->MatchPage(kKey, page, matches, defaultSet, defaultCard, found);
  EXPECT_EQ(defaultSet, kKey);
  EXPECT_EQ(defaultCard, u"Bob");

  Variant lines;
  WideString suggested;
  service_->ListRecords(kKey, lines, suggested);
  // Each line is a digit, =, and the record name; 1 marks the record that is a default, here Bob.
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=Ann", u"1=Bob", u"0=Search"}));
  EXPECT_EQ(suggested, u"shop.example");

  Variant fetched;
  service_->FetchFormSet(kKey, u"Bob", kKey, fetched, needLogin);
  EXPECT_FALSE(needLogin);
  // The comparison covers the field values, so the fetched set must carry the password pw2 as
  // saved.
  EXPECT_EQ(SetOf(fetched).Cards, std::vector<TTransitFormCard>{other});  // values and all
  service_->FetchFormSet(kKey, u"Nobody", kKey, fetched, needLogin);
  // An unknown name gives an empty Variant rather than an error.
  EXPECT_TRUE(fetched.isEmpty());

  service_->RemoveRecord(kKey, u"bob", needLogin);  // names compare without case
  service_->MatchPage(kKey, page, matches, defaultSet, defaultCard, found);
  EXPECT_EQ(Pairs(matches), (std::vector<Pair>{{kKey, u"Ann"}}));
  EXPECT_EQ(defaultCard, u"Ann");  // the dropped default went with its card
}

// A card saved under a stored card's name (compared without case) is a new
// card in its place: one record under the name as now given, with the new
// values, and not the default the old one was.
TEST_F(ServiceTest, ACardSavedUnderAStoredNameTakesItsPlace) {
  Login();
  auto before = TextCard(kKey, {{u"user", u"text", u"bob"}});
  auto after = TextCard(kKey, {{u"user", u"text", u"robert"}});
  WordBool saved, needLogin;
  service_->SaveFormCard(kKey, u"Bob", kKey, SetVariant({before}), saved, needLogin);
  service_->MakeDefault(kKey, u"Bob", u"", WordBool::from(true));
  service_->SaveFormCard(kKey, u"bob", kKey, SetVariant({after}), saved, needLogin);
  EXPECT_TRUE(saved);
  Variant lines;
  WideString suggested;
  service_->ListRecords(kKey, lines, suggested);
  // The stored name takes the new case, and the leading 0 shows that the default flag did not
  // carry over to the replacement.
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=bob"}));
  Variant fetched;
  service_->FetchFormSet(kKey, u"Bob", kKey, fetched, needLogin);
  EXPECT_EQ(SetOf(fetched).Cards, std::vector<TTransitFormCard>{after});
}

TEST_F(ServiceTest, MatchingWorksWhileLockedWithoutValues) {
  Login();
  WordBool saved, needLogin, found;
  service_->SaveFormCard(kKey, u"Ann", kKey, SetVariant({TextCard(kKey, {{u"user", u"text", u"ann"}})}), saved, needLogin);
  // After logout, matching still works from the stored field names and types.
  service_->Logout();
  Variant matches;
  WideString defaultSet, defaultCard;
  service_->MatchPage(kKey, SetVariant({TextCard(u"", {{u"user", u"text", u""}})}), matches, defaultSet, defaultCard, found);
  EXPECT_EQ(defaultCard, u"Ann");
  // A different hidden value tells the forms apart, even without the key.
  service_->MatchPage(kKey, SetVariant({TextCard(u"", {{u"user", u"text", u""}}, u"other")}), matches, defaultSet,
                      defaultCard, found);
  EXPECT_EQ(Pairs(matches).size(), 1u);  // 50: the visible fields fit, the hidden one does not
  // These bytes do not load as a form set, so there are no matches and found stays false.
  service_->MatchPage(kKey, Variant(com::ByteArray{0, {1, 2}}), matches, defaultSet, defaultCard, found);
  EXPECT_TRUE(matches.isEmpty());
  EXPECT_FALSE(found);
}

TEST_F(ServiceTest, DefaultsBelongToOneProfileOrToAll) {
  Login();
  // Writing to the database directly adds a second profile without going through the service.
  vault_->db().Exec("INSERT INTO profiles(name, active) VALUES('Work', 0)");
  WordBool saved, needLogin;
  for (auto name : {u"A", u"B"}) {
    // Both navigation records carry the same one-byte data and differ only by name.
    service_->SaveRecord(kRecordNavigation, kKey, name, kKey, Variant(com::ByteArray{0, {7}}), saved, needLogin);
  }
  // true makes A a default for all profiles; B is a default only for Work.
  service_->MakeDefault(kKey, u"A", u"", WordBool::from(true));
  service_->MakeDefault(kKey, u"B", u"Work", WordBool::from(false));
  Variant names;
  WideString defaultName;
  service_->GetPageRecords(kRecordNavigation, kKey, names, defaultName);
  // The active profile is still Default, which has no default of its own, so the default for all
  // profiles applies.
  EXPECT_EQ(defaultName, u"A");
  service_->SelectProfile(u"Work");
  service_->GetPageRecords(kRecordNavigation, kKey, names, defaultName);
  // Once Work is selected, its own default B wins over the default for all profiles, A.
  EXPECT_EQ(defaultName, u"B");
  EXPECT_EQ(Pairs(names).size(), 2u);
  EXPECT_THROW(service_->SelectProfile(u"Nobody"), com::OleException);
  // A default needs a stored record of that name.
  EXPECT_THROW(service_->MakeDefault(kKey, u"Missing", u"", WordBool::from(false)), com::OleException);
}

TEST_F(ServiceTest, MailCardsAreFoundByTheirData) {
  Login();
  TMemoryStream mail;
  WriteWideString(mail, u"ann@example.org");
  WriteWideString(mail, u"Hello");
  WriteWideString(mail, u"Body");
  Variant data;
  // The mail data is the three strings serialized one after another.
  StreamToVariant(mail, data);
  WordBool saved, needLogin;
  service_->SaveRecord(kRecordMail, kKey, u"Greeting", kKey, data, saved, needLogin);
  EXPECT_TRUE(saved);
  WideString name;
  // FindRecord compares data within one kind only, so the same bytes under navigation find
  // nothing.
  service_->FindRecord(kRecordMail, kKey, data, name);
  EXPECT_EQ(name, u"Greeting");
  service_->FindRecord(kRecordNavigation, kKey, data, name);
  EXPECT_EQ(name, u"");
  Variant fetched;
  service_->FetchRecord(kRecordMail, kKey, u"Greeting", kKey, fetched, needLogin);
  EXPECT_EQ(fetched, data);
  service_->FetchRecord(kRecordNavigation, kKey, u"Greeting", kKey, fetched, needLogin);
  EXPECT_TRUE(fetched.isEmpty());  // another kind
  // A kind number the service does not accept is refused, not stored.
  EXPECT_THROW(service_->SaveRecord(5, kKey, u"X", kKey, data, saved, needLogin), com::OleException);
}

TEST_F(ServiceTest, RecordsStoredWithoutANameAreNamedAfterTheirHost) {
  Login();
  WordBool saved, needLogin;
  Variant lines;
  WideString suggested;
  service_->ListRecords(kKey, lines, suggested);
  EXPECT_EQ(suggested, u"shop.example");
  // Two cards stored on submit, without asking, then a mail card.
  auto card = [](const char16_t* user) { return SetVariant({TextCard(kKey, {{u"user", u"text", user}})}); };
  // An empty name makes the service name the record after the page's host.
  service_->SaveFormCard(kKey, u"", kKey, card(u"ann"), saved, needLogin);
  EXPECT_TRUE(saved);
  service_->SaveFormCard(kKey, u"", kKey, card(u"bob"), saved, needLogin);
  EXPECT_TRUE(saved);
  service_->SaveRecord(kRecordMail, kKey, u"", kKey, Variant(com::ByteArray{0, {1}}), saved, needLogin);
  EXPECT_TRUE(saved);
  service_->ListRecords(kKey, lines, suggested);
  // The numbering runs across kinds: the mail record gets 3 after the two form cards.
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=shop.example", u"0=shop.example 2", u"0=shop.example 3"}));
  // The suggestion is the next free number after the three names in use.
  EXPECT_EQ(suggested, u"shop.example 4");
  Variant fetched;
  service_->FetchFormSet(kKey, u"shop.example 2", kKey, fetched, needLogin);
  EXPECT_EQ(SetOf(fetched).Cards.at(0).Fields.at(0).Value, u"bob");
  // A record with no data is refused even when the name is left to the service.
  EXPECT_THROW(service_->SaveRecord(kRecordMail, kKey, u"", kKey, Variant(), saved, needLogin), com::OleException);
}

TEST_F(ServiceTest, AVaultWithoutProfilesStillListsMatchesAndNamesRecords) {
  Login();
  WordBool saved, needLogin, found;
  auto card = TextCard(kKey, {{u"user", u"text", u"ann"}});
  service_->SaveFormCard(kKey, u"Ann", kKey, SetVariant({card}), saved, needLogin);
  service_->SaveRecord(kRecordNavigation, kKey, u"Steps", kKey, Variant(com::ByteArray{0, {7}}), saved, needLogin);
  service_->MakeDefault(kKey, u"Steps", u"", WordBool::from(true));
  service_->MakeDefault(kKey, u"Ann", u"", WordBool::from(false));
  // This leaves only rows with profile_id 0, the defaults for all profiles, and no profile at all.
  vault_->db().Exec("DELETE FROM defaults WHERE profile_id <> 0; DELETE FROM profiles");

  Variant lines, names, matches, fields;
  WideString suggested, defaultName, defaultSet, defaultCard, active;
  service_->ListRecords(kKey, lines, suggested);
  // Steps keeps its 1 because it was a default for all profiles; Ann's profile default went with
  // the deleted rows.
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=Ann", u"1=Steps"}));
  service_->GetPageRecords(kRecordNavigation, kKey, names, defaultName);
  EXPECT_EQ(defaultName, u"Steps");  // a default for all profiles needs none
  service_->MatchPage(kKey, SetVariant({TextCard(u"", {{u"user", u"text", u""}})}), matches, defaultSet, defaultCard,
                      found);
  // With no profile default left, Ann is still reported as the best match.
  EXPECT_EQ(defaultCard, u"Ann");
  service_->GetProfiles(names, active);
  EXPECT_EQ(active, u"");
  service_->GetProfileFields(fields, needLogin);
  // The field list is not stored per profile, so it is still answered.
  EXPECT_FALSE(fields.asStringArray().empty());
  WideString field, value, alternatives;
  std::int32_t kind = vkPlain;
  service_->LookupProfileValue(u"", u"input", u"text", u"user", kKey, u"", field, kind, value, alternatives, found,
                               needLogin);
  // There is no profile to hold a value, so nothing is found, yet no login is asked for.
  EXPECT_FALSE(found);
  EXPECT_FALSE(needLogin);
  // What belongs to a profile has no place to go.
  EXPECT_THROW(service_->PutFieldValue(0, u"First name", u"Ann", needLogin), com::OleException);
  EXPECT_THROW(service_->MakeDefault(kKey, u"Ann", u"", WordBool::from(false)), com::OleException);
}

struct Lookup {
  WideString field, value, alternatives;
  std::int32_t kind = -1;
  bool found = false;
};

// Logs in and stores five values; Phone is given twice, and the second value comes back as an
// alternative in AnswersOtherValuesAndCountryNames.
class LookupTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Login();
    WordBool needLogin;
    for (auto [field, value] : {std::pair{u"First name", u"Ann"}, {u"E-mail", u"ann@example.org"},
                                {u"Country", u"Germany"}, {u"Phone", u"555 1234"}, {u"Phone", u"555 9999"}}) {
      service_->PutFieldValue(0, field, value, needLogin);
    }
  }
  Lookup Ask(const WideString& name, const WideString& type = u"text", const WideString& bound = u"",
             const WideString& url = u"https://www.shop.example/form?x=1", const WideString& suggested = u"") {
    Lookup r;
    r.field = bound;
    WordBool found, needLogin;
    service_->LookupProfileValue(u"", u"input", type, name, url, suggested, r.field, r.kind, r.value, r.alternatives,
                                 found, needLogin);
    r.found = static_cast<bool>(found);
    return r;
  }
};

TEST_F(LookupTest, BuiltInNamesInSeveralLanguages) {
  struct Case {
    const char16_t* name;
    const char16_t* type;
    const char16_t* field;
  };
  for (const auto& c : {Case{u"firstname", u"text", u"First name"}, Case{u"Vorname", u"text", u"First name"},
                        Case{u"prénom", u"text", u"First name"}, Case{u"billing_email", u"text", u"E-mail"},
                        Case{u"contact", u"email", u"E-mail"}, Case{u"Telefon", u"text", u"Phone"}}) {
    // Each name or type maps to its field in the built-in table, whatever its language.
    Lookup r = Ask(c.name, c.type);
    EXPECT_TRUE(r.found) << com::ToUtf8(c.name);
    EXPECT_EQ(r.field, c.field) << com::ToUtf8(c.name);
  }
  EXPECT_FALSE(Ask(u"favourite_colour").found);
  EXPECT_FALSE(Ask(u"").found);  // the probe of a profile: found only with a field
  EXPECT_FALSE(Ask(u"lastname").found);  // known field, no value
}

TEST_F(LookupTest, ThePageSuggestionComesAfterTheUsersBindingsAndSynonymsAndBeforeTheTable) {
  const WideString url = u"https://www.shop.example/form";
  // The page's labels say "E-mail" for a field named like a first name.
  EXPECT_EQ(Ask(u"firstname", u"text", u"", url, u"E-mail").field, u"E-mail");
  EXPECT_FALSE(Ask(u"firstname", u"text", u"", url, u"Last name").found);  // no value, and no guess
  service_->PutSynonym(u"Phone", u"firstname", -1);
  // A learned synonym outranks the page suggestion.
  EXPECT_EQ(Ask(u"firstname", u"text", u"", url, u"E-mail").field, u"Phone");
  Ask(u"firstname", u"text", u"Country", url);  // the user binds it on this page
  // A binding on this page outranks both the synonym and the suggestion.
  EXPECT_EQ(Ask(u"firstname", u"text", u"", url, u"E-mail").field, u"Country");
  // A field with no name is answered by its suggestion alone.
  EXPECT_EQ(Ask(u"", u"text", u"", url, u"E-mail").field, u"E-mail");
}

TEST_F(LookupTest, AnswersTheOtherNamesOfGendersSalutationsAndStates) {
  WordBool needLogin;
  for (auto [field, value] : {std::pair{u"Gender", u"Female"}, {u"Title", u"Mr"}, {u"State", u"California"}})
    service_->PutFieldValue(0, field, value, needLogin);
  auto others = [&](const WideString& field) {
    // The name x matches nothing, so the suggested field alone decides which value is answered.
    Lookup r = Ask(u"x", u"text", u"", u"https://www.shop.example/form", field);
    EXPECT_EQ(r.kind, vkSynonyms) << com::ToUtf8(field);
    return ParseCommaText(r.alternatives);
  };
  auto has = [](const std::vector<std::u16string>& names, const char16_t* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  auto gender = others(u"Gender");
  EXPECT_TRUE(has(gender, u"f") && has(gender, u"weiblich") && has(gender, u"femme"));
  EXPECT_FALSE(has(gender, u"male"));
  auto title = others(u"Title");
  EXPECT_TRUE(has(title, u"herr") && has(title, u"monsieur"));
  EXPECT_EQ(others(u"State"), std::vector<std::u16string>{u"ca"});
}

TEST_F(LookupTest, AnswersOtherValuesAndCountryNames) {
  Lookup phone = Ask(u"phone");
  EXPECT_EQ(phone.value, u"555 1234");
  // The second Phone value stored in SetUp comes back as the only alternative.
  EXPECT_EQ(ParseCommaText(phone.alternatives), std::vector<std::u16string>{u"555 9999"});
  EXPECT_EQ(phone.kind, vkPlain);

  Lookup country = Ask(u"country");
  EXPECT_EQ(country.value, u"Germany");
  // A country answers with its other names as alternatives, so a select list can match any of
  // them.
  EXPECT_EQ(country.kind, vkSynonyms);
  auto names = ParseCommaText(country.alternatives);
  EXPECT_NE(std::find(names.begin(), names.end(), u"Deutschland"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), u"DE"), names.end());
}

TEST_F(LookupTest, APasswordGoesOnlyWhereTheUserBoundTheFieldOnThatSite) {
  WordBool needLogin;
  service_->PutFieldValue(0, u"Password", u"s3cret", needLogin);
  service_->PutSynonym(u"Password", u"pin", -1);
  // Neither the table, nor the input's type, nor a learned synonym is enough.
  EXPECT_FALSE(Ask(u"password", u"password").found);
  EXPECT_FALSE(Ask(u"login_password", u"text").found);
  EXPECT_FALSE(Ask(u"secret", u"password").found);
  EXPECT_FALSE(Ask(u"pin").found);
  // A password input takes no other profile value unbound either.
  EXPECT_FALSE(Ask(u"email", u"password").found);
  EXPECT_FALSE(Ask(u"compass").found);
  EXPECT_EQ(Ask(u"billingEmail").value, u"ann@example.org");  // profile values go anywhere

  // The user binds the field on this site: from now on it is filled there, and only there.
  Lookup chosen = Ask(u"pw", u"password", u"Password");
  EXPECT_TRUE(chosen.found);
  EXPECT_EQ(chosen.value, u"s3cret");
  EXPECT_EQ(Ask(u"pw", u"password").value, u"s3cret");
  EXPECT_EQ(Ask(u"pw", u"password", u"", u"https://shop.example/form/").value, u"s3cret");
  EXPECT_FALSE(Ask(u"pw", u"password", u"", u"http://shop.example/form").found);  // not without TLS
  EXPECT_FALSE(Ask(u"pw", u"password", u"", u"https://evil.example/form").found);
  EXPECT_FALSE(Ask(u"password", u"password").found);  // another field of the same page
  // A password input bound to an ordinary profile field takes its value.
  Ask(u"pin", u"password", u"Phone");
  // Once bound to Phone, the password input takes the first Phone value.
  EXPECT_EQ(Ask(u"pin", u"password").value, u"555 1234");
}

TEST_F(LookupTest, BindingThenSynonymThenTable) {
  // "xq7" means nothing until it is bound on this page...
  EXPECT_FALSE(Ask(u"xq7").found);
  // Binding xq7 to E-mail on this page answers at once with the stored address.
  EXPECT_EQ(Ask(u"xq7", u"text", u"E-mail").value, u"ann@example.org");
  Lookup bound = Ask(u"xq7");
  EXPECT_TRUE(bound.found);
  EXPECT_EQ(bound.field, u"E-mail");
  // ...and only on this page (the key ignores "www." and the query).
  EXPECT_TRUE(Ask(u"xq7", u"text", u"", u"https://shop.example/form/").found);
  EXPECT_FALSE(Ask(u"xq7", u"text", u"", u"https://other.example/form").found);

  service_->PutSynonym(u"First name", u"given", -1);
  // Synonyms compare without case.
  EXPECT_EQ(Ask(u"GIVEN").value, u"Ann");
  // A learned synonym wins over the built-in table.
  service_->PutSynonym(u"E-mail", u"phone", -1);
  EXPECT_EQ(Ask(u"phone").field, u"E-mail");
  // A synonym must name an existing profile field.
  EXPECT_THROW(service_->PutSynonym(u"No such field", u"x", -1), com::OleException);
}

TEST_F(ServiceTest, ProfileFieldsComeAsTriplesWithoutValues) {
  Login();
  WordBool needLogin;
  service_->PutFieldValue(0, u"Nickname", u"annie", needLogin);  // a new field
  service_->PutFieldValue(0, u"Password", u"s3cret", needLogin);
  Variant fields;
  service_->GetProfileFields(fields, needLogin);
  auto list = fields.asStringArray();
  // The list is flat: field name, an empty value slot and a group, for each field.
  ASSERT_EQ(list.size() % 3, 0u);
  EXPECT_EQ(std::vector<std::u16string>(list.begin(), list.begin() + 3),
            (std::vector<std::u16string>{u"Title", u"", u"Personal"}));
  // A field created by PutFieldValue goes last, in the Custom group.
  EXPECT_EQ(std::vector<std::u16string>(list.end() - 3, list.end()),
            (std::vector<std::u16string>{u"Nickname", u"", u"Custom"}));
  // Every second entry of each triple is empty, so even the stored password is not sent.
  for (std::size_t i = 1; i < list.size(); i += 3) EXPECT_EQ(list[i], u"") << com::ToUtf8(list[i - 1]);
}

// Builds the count-then-strings stream that TranslateCaptions takes and returns.
Variant Captions(const std::vector<std::u16string>& texts) {
  TMemoryStream s;
  WriteInt32(s, static_cast<std::int32_t>(texts.size()));
  for (const auto& t : texts) WriteWideString(s, t);
  Variant v;
  StreamToVariant(s, v);
  return v;
}

TEST_F(ServiceTest, CaptionsFollowTheLanguageSetting) {
  Variant out;
  service_->TranslateCaptions(Captions({u"Options", u"Unknown caption"}), out);
  // Before any language is set, captions come back unchanged.
  EXPECT_EQ(out, Captions({u"Options", u"Unknown caption"}));
  manager::PutSetting(vault_->db(), manager::setting::kLanguage, "de");
  service_->TranslateCaptions(Captions({u"Options", u"Fill form", u"Unknown caption"}), out);
  // Captions with no translation pass through unchanged, in their place in the list.
  EXPECT_EQ(out, Captions({u"Optionen", u"Formular ausfüllen", u"Unknown caption"}));
  service_->TranslateCaptions(Variant(com::ByteArray{0, {16, 0, 0, 0}}), out);  // 16 announced, none sent
  EXPECT_TRUE(out.isEmpty());
  manager::PutSetting(vault_->db(), manager::setting::kLanguage, "../../etc/passwd");
  // A language value that is not a plain name makes the call throw instead of answering.
  EXPECT_THROW(service_->TranslateCaptions(Captions({u"Options"}), out), std::runtime_error);
}

TEST_F(ServiceTest, SettingsViewModeAndLexicon) {
  std::int32_t packed = 0, viewMode = -1;
  service_->GetSettings(packed);
  EXPECT_EQ(packed, 89);
  // 0x1BF & 0xFF gives 0xBF.
  service_->SetDefaultSettings(0x1BF);  // only the low byte is kept
  service_->GetSettings(packed);
  EXPECT_EQ(packed, 0xBF);
  service_->GetViewMode(viewMode);
  EXPECT_EQ(viewMode, 0);

  Variant stream;
  service_->GetLexicon(stream);
  TMemoryStream s;
  VariantToStream(stream, s);
  s.SetPosition(0);
  TLexicon lexicon;
  // The lexicon stream must load at kLexiconStreamVersion, and it contains a substitution for the
  // normalized phrase mister.
  ASSERT_TRUE(lexicon.LoadFromStream(s, kLexiconStreamVersion));
  EXPECT_NE(lexicon.FindSubstitution(lexicon.NormalizePhrase(u"mister")), nullptr);
}

TEST_F(ServiceTest, ChangesByAnotherProcessRaiseTheirEvents) {
  service_->NoticeOutsideChanges();
  EXPECT_TRUE(TakeEvents().empty());
  {
    // A second connection to the same file; the scope closes it before the service looks for
    // changes.
    manager::TDatabase other((dir_ / "vault.db").string(), false);
    manager::PutSetting(other, manager::setting::kLanguage, "fr");
  }
  service_->NoticeOutsideChanges();
  // The language change is reported before the database change.
  EXPECT_EQ(TakeEvents(), (std::vector<com::DISPID>{kDispOnLanguageChange, kDispOnDatabaseChange}));
  service_->NoticeOutsideChanges();
  // Once changes have been noticed they are not reported again.
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ServiceTest, BannerOnlyWhenConfigured) {
  AdvertisingRequest request;
  request.Include(TContentKind::GifPicture);
  request.Include(TContentKind::TextLines);
  TMemoryStream s;
  WriteAdvertisingRequest(s, request);
  Variant requestVariant, reply;
  StreamToVariant(s, requestVariant);
  service_->GetAdvertising(requestVariant, reply);
  // Without a banner configured, the reply is empty even though text lines were requested.
  EXPECT_TRUE(reply.isEmpty());

  std::string path = (dir_ / "banner.txt").string();
  // The file is written as 20 bytes: two 8-character lines, each ending in CR LF, which
  // Content.Size() checks below.
  std::ofstream(path) << "Line one\r\nLine two\r\n";
  manager::PutSetting(vault_->db(), manager::setting::kBannerText, path);
  manager::PutSetting(vault_->db(), manager::setting::kBannerLink, "https://pelmora.example/");
  service_->GetAdvertising(requestVariant, reply);
  TMemoryStream in;
  VariantToStream(reply, in);
  in.SetPosition(0);
  TAdvertisingOutputData data;
  ASSERT_TRUE(ReadAdvertisingReply(in, data));
  EXPECT_EQ(data.ContentKind, static_cast<std::uint8_t>(TContentKind::TextLines));
  // The configured link comes back as the hint.
  EXPECT_EQ(data.Hint, "https://pelmora.example/");
  EXPECT_EQ(data.Content.Size(), 20u);
}

}  // namespace
}  // namespace pelmora::testing

namespace pelmora::testing {
namespace {

TEST_F(ServiceTest, LateBoundCallsUseSlotNumbers) {
  com::DISPID id = 0;
  ASSERT_EQ(service_->GetIDOfName(u"ListRecords", &id), com::S_OK);
  EXPECT_EQ(id, 12);
  EXPECT_EQ(service_->GetIDOfName(u"Nothing", &id), com::DISP_E_UNKNOWNNAME);
  std::vector<Variant> args{Variant(u"https://a.example/x"), Variant(), Variant()};
  // Arguments are positional, here the URL, lines and suggestion; the output lands in args[2], the
  // host of the URL.
  ASSERT_EQ(service_->Invoke(12, args, nullptr), com::S_OK);
  EXPECT_EQ(args[2], Variant(u"a.example"));
  std::vector<Variant> login{Variant(u"wrong")};
  // The error code comes back from Invoke as its result, not as an exception.
  EXPECT_EQ(service_->Invoke(14, login, nullptr), com::E_ACCESSDENIED);
  // Slot 12 takes three arguments, so passing two is refused by count.
  EXPECT_EQ(service_->Invoke(12, std::span<Variant>(args).first(2), nullptr), com::DISP_E_BADPARAMCOUNT);
  // Slot 38 is not a member of the service.
  EXPECT_EQ(service_->Invoke(38, args, nullptr), com::DISP_E_MEMBERNOTFOUND);
}

}  // namespace
}  // namespace pelmora::testing
