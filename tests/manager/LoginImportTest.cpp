// Logins brought in from other programs' exports: stored as login records of
// their sites, merged when repeated, offered to the pages of their origin,
// and never printed; the export itself is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ManagerFixture.h"
#include "ServiceFixture.h"
#include "common/LoginCard.h"
#include "common/StreamPrimitives.h"
#include "manager/LoginImport.h"

namespace pelmora::testing {
namespace {

using com::Variant;
using com::WideString;
using com::WordBool;
using Pair = std::pair<std::u16string, std::u16string>;

std::string Sample(const std::string& name) {
  std::ifstream in(std::filesystem::path(PELMORA_TEST_DATA) / "logins" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each sample's passwords: none may be printed or lie in the vault readable.
const std::vector<std::string> kSecrets = {"pa,ss", "shop-secret-2", "pa-ss-newer", "fox-secret-1",
                                           "intranet-secret-2", "warden-secret-1", "router-secret-2",
                                           "warden-json-1", "keepass-secret-1", "keepass-secret-2"};

TEST(LoginImportCommandTest, BringsInEachFormatLeavesTheFileAndPrintsNoSecret) {
  TManagerFixture fixture;
  struct Case {
    const char* from;
    const char* file;
    std::string summary;
    std::vector<std::string> problems;
  };
  for (const auto& c : std::vector<Case>{
           {"chromium", "chromium.csv", "imported 2 logins (1 repeat merged with the same login); 3 entries not imported",
            {"line 5: has no web address", "line 6: has 3 fields where the header has 5", "line 7: has no password"}},
           {"firefox", "firefox.csv", "imported 2 logins (1 repeat merged with the same login)", {}},
           {"bitwarden", "bitwarden.csv",
            "imported 3 logins; 1 entry not imported; 1 entry that is no login left out", {"line 5: has no web address"}},
           {"bitwarden", "bitwarden.json",
            "imported 1 login (1 repeat merged with the same login); 1 entry not imported; 2 entries that are no logins left out",
            {"item 4: has no web address"}},
           {"keepassxc", "keepassxc.csv", "imported 2 logins; 1 entry not imported", {"line 4: a quoted field is not closed"}},
       }) {
    SCOPED_TRACE(c.file);
    std::string path = fixture.WriteFile(c.file, Sample(c.file));
    ::chmod(path.c_str(), 0400);
    struct stat before {};
    ::stat(path.c_str(), &before);
    auto result = fixture.Run({"import", "--from", c.from, path, "--password-file", fixture.passwordFile()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.summary + " from " + path + "\n");
    for (const auto& problem : c.problems) EXPECT_NE(result.err.find(path + " " + problem), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), static_cast<long>(c.problems.size())) << result.err;
    for (const auto& secret : kSecrets) {
      EXPECT_EQ(result.out.find(secret), std::string::npos) << secret;
      EXPECT_EQ(result.err.find(secret), std::string::npos) << secret;
    }
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mode, before.st_mode);
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), Sample(c.file));
  }
  std::string vault = fixture.VaultFileBytes();
  for (const auto& secret : kSecrets) EXPECT_EQ(vault.find(secret), std::string::npos) << secret;

  // Each login is a record of its site's origin, named by its user, with its note.
  auto exported = fixture.Run({"export", "-", "--password-file", fixture.passwordFile()});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  auto records = nlohmann::json::parse(exported.out)["records"];
  std::map<std::pair<std::string, std::string>, nlohmann::json> byName;
  for (const auto& record : records) byName[{record["key"], record["name"]}] = record;
  EXPECT_EQ(byName.size(), records.size());
  EXPECT_EQ(records.size(), 9u);  // the Bitwarden mail login came twice, once from each of its exports
  auto example = byName.at({"https://example.com", "ann@example.com"});
  EXPECT_EQ(example["url"], "https://example.com");
  EXPECT_EQ(example["note"], "first note\n\nsecond note");
  EXPECT_EQ(byName.at({"https://mail.example.com", "bob@example.com"})["note"], "work mail, the old one\n\njson note");
  EXPECT_EQ(byName.at({"http://intranet.example:8080", "intranet.example:8080"})["url"], "http://intranet.example:8080");
  EXPECT_EQ(byName.at({"https://bank.example", "eve.b"})["url"], "https://www.bank.example");
  EXPECT_TRUE(byName.contains({"https://shop.example:8443", "ann"}));
}

TEST(LoginImportCommandTest, RefusesAnUnknownSourceAndAFileOfAnotherShape) {
  TManagerFixture fixture;
  std::string path = fixture.WriteFile("export.csv", "site,login\nexample.com,ann\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{
           {{"import", "--from", "lastpass", path}, "--from takes chromium, firefox, bitwarden or keepassxc"},
           {{"import", "--from", "chromium", path}, "its header has no column \"url\""},
           {{"import", "--from", "firefox", fixture.dir() + "/missing.csv"}, "cannot open"},
       }) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--password-file", fixture.passwordFile()});
    auto result = fixture.Run(args);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// The page's sign-in form: a user field, a password field and a hidden input.
Variant SignInPage() {
  return SetVariant({TextCard(u"", {{u"login", u"text", u""}, {u"pwd", u"password", u""}})});
}

TEST_F(ServiceTest, ALoginIsOfferedOnEveryPageOfItsOriginWithAPasswordField) {
  Login();
  TakeEvents();
  service_->ImportLogins(manager::TLoginSource::Chromium,
                         "url,username,password\nhttps://shop.example/login,ann,s3cret\n");
  EXPECT_EQ(TakeEvents(), (std::vector<com::DISPID>{kDispOnDatabaseChange}));

  Variant matches;
  WideString defaultSet, defaultCard;
  WordBool found;
  // Its only login fills by itself, on any page of the site, from the site's key.
  service_->MatchPage(u"https://shop.example/account/signin", SignInPage(), matches, defaultSet, defaultCard, found);
  EXPECT_EQ(Pairs(matches), (std::vector<Pair>{{u"https://shop.example", u"ann"}}));
  EXPECT_EQ(defaultSet, u"https://shop.example");
  EXPECT_EQ(defaultCard, u"ann");
  EXPECT_TRUE(found);

  // A form without a password field is no sign-in form.
  service_->MatchPage(u"https://shop.example/search", SetVariant({TextCard(u"", {{u"q", u"text", u""}})}), matches,
                      defaultSet, defaultCard, found);
  EXPECT_TRUE(Pairs(matches).empty());
  EXPECT_FALSE(found);

  // Its values go only to its own origin.
  Variant fetched;
  WordBool needLogin;
  service_->FetchFormSet(u"https://shop.example", u"ann", u"https://shop.example/login", fetched, needLogin);
  ASSERT_EQ(SetOf(fetched).Cards.size(), 1u);
  const TTransitFormCard card = SetOf(fetched).Cards[0];
  EXPECT_TRUE(IsLoginCard(card));
  EXPECT_EQ(LoginUser(card), u"ann");
  EXPECT_EQ(LoginPassword(card), u"s3cret");
  service_->FetchFormSet(u"https://shop.example", u"ann", u"http://shop.example/login", fetched, needLogin);
  EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(ServiceTest, AmongSeveralLoginsTheUserChoosesAndAStoredCardWins) {
  Login();
  service_->ImportLogins(manager::TLoginSource::Chromium,
                         "url,username,password\nhttps://shop.example/,ann,one\nhttps://shop.example/,bob,two\n");
  const std::u16string page = u"https://shop.example/login";
  Variant matches;
  WideString defaultSet, defaultCard;
  WordBool found;
  service_->MatchPage(page, SignInPage(), matches, defaultSet, defaultCard, found);
  EXPECT_EQ(Pairs(matches), (std::vector<Pair>{{u"https://shop.example", u"ann"}, {u"https://shop.example", u"bob"}}));
  EXPECT_EQ(defaultCard, u"");  // two logins: nothing is filled unasked
  EXPECT_FALSE(found);

  // The user makes one the default of the site.
  service_->MakeDefault(u"https://shop.example", u"bob", u"", WordBool::from(false));
  service_->MatchPage(page, SignInPage(), matches, defaultSet, defaultCard, found);
  EXPECT_EQ(defaultSet, u"https://shop.example");
  EXPECT_EQ(defaultCard, u"bob");

  // The form submitted and stored as a full card: later visits fill from it.
  WordBool saved, needLogin;
  service_->SaveFormCard(page, u"shop.example", page,
                         SetVariant({TextCard(page, {{u"login", u"text", u"bob"}, {u"pwd", u"password", u"two"}})}),
                         saved, needLogin);
  service_->MatchPage(page, SignInPage(), matches, defaultSet, defaultCard, found);
  EXPECT_EQ(Pairs(matches).size(), 3u);
  EXPECT_EQ(defaultSet, page);
  EXPECT_EQ(defaultCard, u"shop.example");
}

TEST_F(ServiceTest, ALoginMeetingAStoredCardOfItsNameLeavesTheCardAlone) {
  Login();
  WordBool saved, needLogin;
  const std::u16string site = u"https://shop.example";
  auto card = SetVariant({TextCard(site, {{u"q", u"text", u"shoes"}})});
  service_->SaveFormCard(site, u"ann", site, card, saved, needLogin);
  auto report = service_->ImportLogins(manager::TLoginSource::Firefox,
                                       "url,username,password\nhttps://shop.example,ann,one\n");
  EXPECT_EQ(report.Stored.Stored, 1u);
  Variant fetched;
  service_->FetchFormSet(site, u"ann", site, fetched, needLogin);
  EXPECT_EQ(SetOf(fetched).Cards, SetOf(card).Cards);
  service_->FetchFormSet(site, u"ann (imported)", site, fetched, needLogin);
  ASSERT_EQ(SetOf(fetched).Cards.size(), 1u);
  EXPECT_EQ(LoginPassword(SetOf(fetched).Cards[0]), u"one");

  // Imported again with a new password: the same login, changed in place.
  report = service_->ImportLogins(manager::TLoginSource::Firefox,
                                  "url,username,password\nhttps://shop.example,ann,two\n");
  EXPECT_EQ(report.Stored.Merged, 1u);
  service_->FetchFormSet(site, u"ann (imported)", site, fetched, needLogin);
  EXPECT_EQ(LoginPassword(SetOf(fetched).Cards[0]), u"two");
  Variant lines;
  WideString suggested;
  service_->ListRecords(site, lines, suggested);
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=ann", u"0=ann (imported)"}));
}

TEST_F(ServiceTest, ImportingLoginsNeedsTheVaultUnlocked) {
  EXPECT_THROW(service_->ImportLogins(manager::TLoginSource::Chromium, "url,username,password\n"),
               manager::VaultLocked);
}

}  // namespace
}  // namespace pelmora::testing
