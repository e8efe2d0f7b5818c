// One suite for both stores behind the vault: the file alone, and a shared
// vault on PostgreSQL. Each test works through one manager service and
// reads through a second one: on the same file, or on another machine's
// working copy of the same shared vault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "ServiceFixture.h"
#include "manager/Catalogue.h"
#include "manager/ManagerService.h"
#include "manager/RecordStore.h"
#include "manager/Settings.h"
#include "manager/SharedStore.h"
#include "manager/Vault.h"
#include "platform/com/WideText.h"
#include "platform/com/Exception.h"
#include "support/PostgresServer.h"

namespace pelmora::testing {
namespace {

using com::Variant;
using com::WordBool;
using nlohmann::json;

// Returns this machine's host name, which the clash test uses to build the name a losing record is
// kept under.
std::string HostName() {
  // The buffer starts zeroed and gethostname is given one byte less than its size, so the last
  // byte stays zero and the result is terminated even when the name is cut short.
  char name[256] = {};
  ::gethostname(name, sizeof(name) - 1);
  return name;
}

// One manager's view of the vault: the vault it opened, the service built over it, and the events
// that service raised.
struct Copy {
  std::unique_ptr<manager::TVault> vault;
  com::ComPtr<manager::TManagerService> service;
  // Dispatch ids in the order the service raised them, appended by the callback set up in Make;
  // the event arguments are dropped.
  std::vector<com::DISPID> events;
};

// Runs every test twice, once per store name given at the instantiation below; each run builds two
// copies, first_ and second_, in a new temporary directory.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // For the shared store, the server must be running before Make, which reads its address; with
    // no server the test is skipped before anything is created.
    if (Shared()) {
      if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
      server_ = std::make_unique<test::TPostgresServer>();
    }
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer; a
    // null return means no directory was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The order matters: Make creates the vault only for "first.db", and every later name opens or
    // joins that vault.
    first_ = Make("first.db");
    second_ = Make("second.db");
  }
  // The copies go before their directory is removed; server_ is not reset here and is destroyed
  // with the fixture.
  void TearDown() override {
    first_.reset();
    second_.reset();
    std::filesystem::remove_all(dir_);
  }

  bool Shared() const { return GetParam() == "postgresql"; }

  // A copy unlocked with the master password: the first one creates the vault.
  std::unique_ptr<Copy> Make(const std::string& file) {
    // For the shared store every name gets its own working copy file in dir_ on the one server
    // vault. For the file store the second copy reopens first.db itself, so both services stand on
    // one file.
    auto copy = std::make_unique<Copy>();
    if (Shared()) {
      bool joined = false;
      // CreateShared reports through joined whether the server already held a vault: only the
      // first copy creates it, so later names such as "second.db" or "joined-1.db" must join.
      copy->vault = manager::TVault::CreateShared((dir_ / file).string(), server_->Address(), kServicePassword,
                                                  manager::KdfCost::Minimum(), joined);
      EXPECT_EQ(joined, file != "first.db");
    } else if (file == "first.db") {
      copy->vault = manager::TVault::Create((dir_ / file).string(), kServicePassword, manager::KdfCost::Minimum());
    } else {
      // The file store's second copy opens the first copy's file, not a file of its own, and has
      // to unlock it with the same master password.
      copy->vault = manager::TVault::Open((dir_ / "first.db").string());
      EXPECT_TRUE(copy->vault->Unlock(kServicePassword));
    }
    // The callback holds a plain pointer to the Copy rather than to the unique_ptr. Returning the
    // unique_ptr does not move the Copy, so the pointer stays good as long as the Copy lives.
    Copy* raw = copy.get();
    copy->service = com::MakeObject<manager::TManagerService>(
        *copy->vault, manager::DefaultDataDir(),
        [raw](com::DISPID id, std::vector<Variant>) { raw->events.push_back(id); });
    return copy;
  }

  // What the second copy's daemon does when told of a change.
  void Follow() { second_->service->NoticeOutsideChanges(); }

  // Holds every copy's vault file; TearDown removes it whole.
  std::filesystem::path dir_;
  // Left empty for the file store.
  std::unique_ptr<test::TPostgresServer> server_;
  std::unique_ptr<Copy> first_;
  std::unique_ptr<Copy> second_;
};

// One import document with each kind of data the tests compare: a custom field, two profiles (one
// value holding two entries), a synonym, two records with base64 data, a page note, settings and a
// lexicon.
const json kDocument = json::parse(R"({
  "format": "pelmora-vault", "version": 1,
  "fields": [{"name": "Member number", "group": "Custom"}],
  "profiles": [{"name": "Default", "active": true, "values": {"First name": ["Ann"], "Member number": ["M-77", "M-78"]}},
               {"name": "Work", "values": {"E-mail": ["ann@work.example"]}}],
  "synonyms": {"vorname": "First name"},
  "records": [{"kind": "mail", "key": "https://mail.example", "name": "Letter", "url": "https://mail.example/new",
               "data": "AAECAw==", "note": "send on Fridays", "defaults": ["Work"]},
              {"kind": "navigation", "key": "https://bank.example", "name": "Log in", "url": "https://bank.example/in",
               "data": "BAUG", "defaults": ["*"]}],
  "pageNotes": [{"key": "https://bank.example", "caption": "Bank", "text": "card in the drawer"}],
  "settings": {"language": "de", "view_mode": "1"},
  "lexicon": {"delimiters": ",;", "stopWords": ["or"], "substitutions": [{"phrase": "mister", "words": ["mr", "herr"]}],
              "goalLists": []}
})");

TEST_P(StoreTest, EveryKindOfDataReachesTheOtherCopy) {
  // Everything is imported on the first copy only; the second sees it only through Follow.
  first_->service->Import(kDocument);
  // A form card and a binding made while filling.
  WordBool saved, needLogin;
  first_->service->SaveFormCard(u"https://shop.example/login", u"Ann", u"https://www.shop.example/login",
                                SetVariant({TextCard(u"https://www.shop.example/login", {{u"user", u"text", u"ann"}})}),
                                saved, needLogin);
  ASSERT_TRUE(saved);
  WideString field = u"Member number", value, alternatives;
  std::int32_t kind = 0;
  WordBool found;
  // Field comes in set to "Member number" for an input named clubno on the club page, which the
  // test treats as the binding made while filling.
  first_->service->LookupProfileValue(u"", u"input", u"text", u"clubno", u"https://club.example/join", u"", field, kind,
                                      value, alternatives, found, needLogin);
  ASSERT_TRUE(found);

  // Without this the second copy would still show its state from before the import, and the export
  // comparison would fail.
  Follow();
  EXPECT_EQ(second_->service->Export(), first_->service->Export());
  WideString bound, boundValue;
  second_->service->LookupProfileValue(u"", u"input", u"text", u"clubno", u"https://club.example/join", u"", bound, kind,
                                       boundValue, alternatives, found, needLogin);
  EXPECT_TRUE(found);
  // The second copy passes no field, so a value can only come from the binding the first stored.
  // M-77 is the first of the two entries, M-77 and M-78.
  EXPECT_EQ(boundValue, u"M-77");
  // Event checks run only for the shared store.
  if (Shared()) {
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kDispOnDatabaseChange), second_->events.end());
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kDispOnLexiconChange), second_->events.end());
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kDispOnLanguageChange), second_->events.end());
  }
}

TEST_P(StoreTest, RemovalsAndRenamesReachTheOtherCopy) {
  first_->service->Import(kDocument);
  // Following once before the changes gives the second copy the imported items, so the second
  // Follow has to carry deletions rather than items it never saw.
  Follow();
  first_->service->DeleteRecord("https://bank.example", "Log in");
  first_->service->RemoveProfile("Work");
  first_->service->ChangeSetting("language", "en");
  // An empty list clears the values of that field in the profile.
  first_->service->PutProfileValues("Default", "Member number", {});
  Follow();
  json exported = second_->service->Export();
  EXPECT_EQ(exported, first_->service->Export());
  // The import had two records and two profiles; after deleting "Log in" and removing "Work", one
  // of each is left.
  EXPECT_EQ(exported["records"].size(), 1u);
  EXPECT_EQ(exported["profiles"].size(), 1u);
}

TEST_P(StoreTest, ALockedCopyStillListsWhatTheOtherStored) {
  // Locking before the save means the second copy has to learn of the record while locked.
  second_->service->LockVault();
  WordBool saved, needLogin;
  first_->service->SaveRecord(kRecordMail, u"https://mail.example", u"Note", u"https://mail.example/x",
                              Variant(com::ByteArray{0, {1, 2, 3}}), saved, needLogin);
  ASSERT_TRUE(saved);
  Follow();
  Variant lines;
  WideString suggested;
  second_->service->ListRecords(u"https://mail.example", lines, suggested);
  // The listing is "index=name" and works while locked; fetching the data does not, as needLogin
  // shows next.
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=Note"}));
  Variant data;
  second_->service->FetchRecord(kRecordMail, u"https://mail.example", u"Note", u"", data, needLogin);
  EXPECT_TRUE(needLogin);
  second_->service->UnlockWith(kServicePassword);
  second_->service->FetchRecord(kRecordMail, u"https://mail.example", u"Note", u"", data, needLogin);
  EXPECT_EQ(data, Variant(com::ByteArray{0, {1, 2, 3}}));
}

TEST_P(StoreTest, AReopenedCopyKeepsEverythingAndTheMasterPassword) {
  first_->service->Import(kDocument);
  json before = first_->service->Export();
  std::string path = first_->vault->path();
  // Closes the first service and its vault before the same path is opened again.
  first_.reset();
  auto vault = manager::TVault::Open(path);
  EXPECT_FALSE(vault->Unlock("not the password"));
  ASSERT_TRUE(vault->Unlock(kServicePassword));
  // The store is refreshed after the unlock and before the service is built over it, so the
  // service's export reads the stored data. No event callback is given.
  vault->store().Refresh();
  auto service = com::MakeObject<manager::TManagerService>(*vault, manager::DefaultDataDir(), nullptr);
  EXPECT_EQ(service->Export(), before);
}

TEST_P(StoreTest, ANewMasterPasswordIsTheOneEveryCopyNeeds) {
  first_->service->Import(kDocument);
  Follow();
  json before = first_->service->Export();
  manager::TVault& here = *first_->vault;
  // A wrong current password gives false, while an empty new password throws: two different
  // outcomes for bad input.
  EXPECT_FALSE(here.ChangePassword("not the password", "new horse"));
  EXPECT_THROW(here.ChangePassword(kServicePassword, ""), std::runtime_error);
  ASSERT_TRUE(here.ChangePassword(kServicePassword, "new horse"));
  EXPECT_TRUE(here.Unlocked());
  EXPECT_EQ(first_->service->Export(), before);

  // The other copy learns of it as of any change, and from then on needs
  // the new password even while the shared vault cannot be reached.
  Follow();
  // With the server stopped, the second copy can only refuse the old password from what its
  // working copy kept at the last Follow.
  if (Shared()) server_->Stop();
  manager::TVault& there = *second_->vault;
  there.Lock();
  EXPECT_FALSE(there.Unlock(kServicePassword));
  ASSERT_TRUE(there.Unlock("new horse"));
  EXPECT_EQ(second_->service->Export(), before);

  // Reopening from the path checks that the new password was written to the file itself and not
  // only kept in memory.
  std::string path = here.path();
  first_.reset();
  auto reopened = manager::TVault::Open(path);
  EXPECT_FALSE(reopened->Unlock(kServicePassword));
  EXPECT_TRUE(reopened->Unlock("new horse"));
}

// The second machine read the vault's keys before the first changed the
// master password: its own change, based on the old keys, is refused.
TEST_P(StoreTest, TwoMasterPasswordChangesAtOnceDoNotLoseOne) {
  if (!Shared()) GTEST_SKIP() << "one file has one writer at a time";
  ASSERT_TRUE(first_->vault->ChangePassword(kServicePassword, "first's"));
  manager::TVault& there = *second_->vault;
  // The second copy still holds the keys it read before the first's change, so publishing new keys
  // from them is refused with VaultConflict.
  EXPECT_THROW(there.db().Transaction([&] { there.store().PublishKeys(manager::RandomSalt(), {1, 2, 3}); }),
               manager::VaultConflict);
  // The change fails with false and leaves the first's password in place, as the unlocks below
  // show.
  EXPECT_FALSE(there.ChangePassword(kServicePassword, "second's"));
  there.Lock();
  EXPECT_FALSE(there.Unlock("second's"));
  EXPECT_TRUE(there.Unlock("first's"));
}

// Two machines change the same thing at once (the second's write lands
// while the first's transaction runs): a record is kept twice, anything
// else is refused; nothing is overwritten unseen.
TEST_P(StoreTest, ClashesKeepBothRecordsAndRefuseOtherChanges) {
  if (!Shared()) GTEST_SKIP() << "one file has one writer at a time";
  manager::TVault& here = *first_->vault;
  auto saveThere = [&](const std::string& name, std::uint8_t byte) {
    WordBool saved, needLogin;
    second_->service->SaveRecord(kRecordMail, u"https://k.example", com::ToWide(name), u"https://k.example/m",
                                 Variant(com::ByteArray{0, {byte}}), saved, needLogin);
    ASSERT_TRUE(saved);
  };
  // Writes straight through a record store inside the first copy's transaction, so the second
  // copy's save can commit while that transaction is still open.
  manager::TRecordStore records(here);
  here.db().Transaction([&] {
    records.Save(kRecordMail, "https://k.example", "Offer", "https://k.example/m", {1}, {});
    saveThere("Offer", 2);
  });
  Follow();
  auto fetch = [&](Copy& copy, const std::u16string& name) {
    Variant data;
    WordBool needLogin;
    copy.service->FetchRecord(kRecordMail, u"https://k.example", name, u"", data, needLogin);
    return data;
  };
  // Both copies run on this machine, so the record the first copy lost is kept under this host's
  // name with its byte {1}, and "Offer" keeps the second's {2}.
  std::u16string kept = u"Offer (changed on " + com::ToWide(HostName()) + u")";
  for (Copy* copy : {first_.get(), second_.get()}) {
    EXPECT_EQ(fetch(*copy, u"Offer"), Variant(com::ByteArray{0, {2}}));
    EXPECT_EQ(fetch(*copy, kept), Variant(com::ByteArray{0, {1}}));
  }

  // A setting has no second name to be kept under, so the first transaction is refused. After
  // noticing outside changes, the first copy shows the second's "de".
  EXPECT_THROW(here.db().Transaction([&] {
    manager::PutSetting(here.db(), "language", "fr");
    second_->service->ChangeSetting("language", "de");
  }),
               manager::VaultConflict);
  first_->service->NoticeOutsideChanges();
  EXPECT_EQ(manager::GetSetting(here.db(), "language"), "de");
}

// What an item names (a profile, a field) may be rewritten after the item:
// a machine joining later meets them out of that order, and must still take
// everything, and its next save must remove nothing on any machine.
TEST_P(StoreTest, ACopyJoiningAfterARewriteTakesEverythingAndRemovesNothing) {
  if (!Shared()) GTEST_SKIP() << "a copy of one file joins nothing";
  first_->service->Import(kDocument);
  WideString bound = u"Member number", value, alternatives;
  std::int32_t kind = 0;
  WordBool found, needLogin;
  first_->service->LookupProfileValue(u"", u"input", u"text", u"clubno", u"https://club.example/join", u"", bound, kind,
                                      value, alternatives, found, needLogin);
  ASSERT_TRUE(found);
  auto boundValue = [&](Copy& copy) {
    WideString field, answer, others;
    copy.service->LookupProfileValue(u"Default", u"input", u"text", u"clubno", u"https://club.example/join", u"", field, kind,
                                     answer, others, found, needLogin);
    return answer;
  };
  // Pairs a label for SCOPED_TRACE with the change that rewrites what other items named.
  struct Rewrite {
    const char* what;  // the items that named the rewritten one
    std::function<void()> run;
  };
  const Rewrite rewrites[] = {
      {"profile values and defaults", [&] { first_->service->SelectProfile(u"Work"); }},
      {"a synonym", [&] { first_->service->Import(json::parse(R"({"format": "pelmora-vault", "version": 1, "fields": [{"name": "First name", "group": "Names"}]})")); }},
      {"a binding", [&] { first_->service->Import(json::parse(R"({"format": "pelmora-vault", "version": 1, "fields": [{"name": "Member number", "group": "Club"}]})")); }},
  };
  int joined = 0;
  for (const auto& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.what);
    rewrite.run();
    json before = first_->service->Export();
    // Each round joins a brand new copy, "joined-1.db" and on, after that round's rewrite.
    auto copy = Make("joined-" + std::to_string(++joined) + ".db");
    EXPECT_EQ(copy->service->Export(), before);
    EXPECT_EQ(boundValue(*copy), u"M-77");
    // Any save on the new copy.
    std::string idle = std::to_string(600 + joined);
    copy->service->ChangeSetting("idle_lock_seconds", idle);
    first_->service->NoticeOutsideChanges();
    // The expected export is the one before the save with only this setting changed; anything
    // removed on the first copy would differ.
    before["settings"]["idle_lock_seconds"] = idle;
    EXPECT_EQ(first_->service->Export(), before);
    EXPECT_EQ(boundValue(*first_), u"M-77");
  }
}

// The server's operator puts key material back that no manager wrote there:
// every copy refuses it, and keeps what it has.
TEST_P(StoreTest, KeyMaterialTheServerTurnedBackOrWeakenedIsRefused) {
  if (!Shared()) GTEST_SKIP() << "only a shared vault has a server";
  first_->service->Import(kDocument);
  // One line with the hex salt, a space, and the hex data key.
  const char* kRow = "SELECT encode(salt, 'hex') || ' ' || encode(data_key, 'hex') FROM pelmora_vault";
  // The key material from before the password change, which the misdeeds put back.
  std::string original = server_->Sql(kRow);
  ASSERT_TRUE(first_->vault->ChangePassword(kServicePassword, "new horse"));
  Follow();
  json before = second_->service->Export();
  // Splits the row at the space, takes the key up to the line end, and writes both back, with more
  // added to the UPDATE.
  auto put = [&](const std::string& row, const std::string& more) {
    auto space = row.find(' ');
    server_->Sql("UPDATE pelmora_vault SET salt = decode('" + row.substr(0, space) + "', 'hex'), data_key = decode('" +
                 row.substr(space + 1, row.find('\n') - space - 1) + "', 'hex')" + more);
  };
  std::string current = server_->Sql(kRow);
  auto trimmed = [](std::string text) { return text.substr(0, text.find('\n')); };
  // Takes the present key_version and kdf_mem, so that with put(current) below each round puts the
  // server back as it was after the change.
  std::string putRight = "UPDATE pelmora_vault SET key_version = " + trimmed(server_->Sql("SELECT key_version FROM pelmora_vault")) +
                         ", kdf_mem = " + trimmed(server_->Sql("SELECT kdf_mem FROM pelmora_vault"));
  const std::pair<const char*, std::function<void()>> misdeeds[] = {
      {"the old key material with its old version", [&] { put(original, ", key_version = key_version - 1"); }},
      {"the old key material under the new version", [&] { put(original, ""); }},
      {"a cheaper key derivation", [&] { server_->Sql("UPDATE pelmora_vault SET kdf_mem = kdf_mem / 2"); }},
  };
  for (const auto& [what, misdeed] : misdeeds) {
    SCOPED_TRACE(what);
    misdeed();
    for (Copy* copy : {first_.get(), second_.get()}) {
      copy->vault->Lock();
      try {
        // The old password would open the old key material, so a copy that took the server's row
        // would unlock; it must throw VaultTampered instead.
        copy->vault->Unlock(kServicePassword);
        ADD_FAILURE() << "the server's key material was taken";
      } catch (const manager::VaultTampered& e) {
        EXPECT_STREQ(e.what(), "the shared vault was changed outside Pelmora");
      }
    }
    // Put right on the server, everything is as it was, under the new password.
    server_->Sql(putRight);
    put(current, "");
    for (Copy* copy : {first_.get(), second_.get()}) {
      // Once put right, both copies unlock with the new password and export the same as before the
      // misdeed.
      EXPECT_TRUE(copy->vault->Unlock("new horse"));
      EXPECT_EQ(copy->service->Export(), before);
    }
  }
}

// Names each instance after its store, such as Stores/StoreTest.Name/file.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("file", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace pelmora::testing
