// One suite for both stores behind the vault: the file alone, and a shared
// vault on PostgreSQL. Each test works through one manager service and
// reads through a second one: on the same file, or on another machine's
// working copy of the same shared vault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

std::string HostName() {
  char name[256] = {};
  ::gethostname(name, sizeof(name) - 1);
  return name;
}

struct Copy {
  std::unique_ptr<manager::TVault> vault;
  com::ComPtr<manager::TManagerService> service;
  std::vector<com::DISPID> events;
};

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (Shared()) {
      if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
      server_ = std::make_unique<test::TPostgresServer>();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    first_ = Make("first.db");
    second_ = Make("second.db");
  }
  void TearDown() override {
    first_.reset();
    second_.reset();
    std::filesystem::remove_all(dir_);
  }

  bool Shared() const { return GetParam() == "postgresql"; }

  // A copy unlocked with the master password: the first one creates the vault.
  std::unique_ptr<Copy> Make(const std::string& file) {
    auto copy = std::make_unique<Copy>();
    if (Shared()) {
      bool joined = false;
      copy->vault = manager::TVault::CreateShared((dir_ / file).string(), server_->Address(), kServicePassword,
                                                  manager::KdfCost::Minimum(), joined);
      EXPECT_EQ(joined, file != "first.db");
    } else if (file == "first.db") {
      copy->vault = manager::TVault::Create((dir_ / file).string(), kServicePassword, manager::KdfCost::Minimum());
    } else {
      copy->vault = manager::TVault::Open((dir_ / "first.db").string());
      EXPECT_TRUE(copy->vault->Unlock(kServicePassword));
    }
    Copy* raw = copy.get();
    copy->service = com::MakeObject<manager::TManagerService>(
        *copy->vault, manager::DefaultDataDir(),
        [raw](com::DISPID id, std::vector<Variant>) { raw->events.push_back(id); });
    return copy;
  }

  // What the second copy's daemon does when told of a change.
  void Follow() { second_->service->NoticeOutsideChanges(); }

  std::filesystem::path dir_;
  std::unique_ptr<test::TPostgresServer> server_;
  std::unique_ptr<Copy> first_;
  std::unique_ptr<Copy> second_;
};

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
  first_->service->LookupProfileValue(u"", u"input", u"text", u"clubno", u"https://club.example/join", field, kind,
                                      value, alternatives, found, needLogin);
  ASSERT_TRUE(found);

  Follow();
  EXPECT_EQ(second_->service->Export(), first_->service->Export());
  WideString bound, boundValue;
  second_->service->LookupProfileValue(u"", u"input", u"text", u"clubno", u"https://club.example/join", bound, kind,
                                       boundValue, alternatives, found, needLogin);
  EXPECT_TRUE(found);
  EXPECT_EQ(boundValue, u"M-77");
  if (Shared()) {
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kDispOnDatabaseChange), second_->events.end());
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kDispOnLexiconChange), second_->events.end());
    EXPECT_NE(std::find(second_->events.begin(), second_->events.end(), kDispOnLanguageChange), second_->events.end());
  }
}

TEST_P(StoreTest, RemovalsAndRenamesReachTheOtherCopy) {
  first_->service->Import(kDocument);
  Follow();
  first_->service->DeleteRecord("https://bank.example", "Log in");
  first_->service->RemoveProfile("Work");
  first_->service->ChangeSetting("language", "en");
  first_->service->PutProfileValues("Default", "Member number", {});
  Follow();
  json exported = second_->service->Export();
  EXPECT_EQ(exported, first_->service->Export());
  EXPECT_EQ(exported["records"].size(), 1u);
  EXPECT_EQ(exported["profiles"].size(), 1u);
}

TEST_P(StoreTest, ALockedCopyStillListsWhatTheOtherStored) {
  second_->service->LockVault();
  WordBool saved, needLogin;
  first_->service->SaveRecord(kRecordMail, u"https://mail.example", u"Note", u"https://mail.example/x",
                              Variant(com::ByteArray{0, {1, 2, 3}}), saved, needLogin);
  ASSERT_TRUE(saved);
  Follow();
  Variant lines;
  WideString suggested;
  second_->service->ListRecords(u"https://mail.example", lines, suggested);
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
  first_.reset();
  auto vault = manager::TVault::Open(path);
  EXPECT_FALSE(vault->Unlock("not the password"));
  ASSERT_TRUE(vault->Unlock(kServicePassword));
  vault->store().Refresh();
  auto service = com::MakeObject<manager::TManagerService>(*vault, manager::DefaultDataDir(), nullptr);
  EXPECT_EQ(service->Export(), before);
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
  std::u16string kept = u"Offer (changed on " + com::ToWide(HostName()) + u")";
  for (Copy* copy : {first_.get(), second_.get()}) {
    EXPECT_EQ(fetch(*copy, u"Offer"), Variant(com::ByteArray{0, {2}}));
    EXPECT_EQ(fetch(*copy, kept), Variant(com::ByteArray{0, {1}}));
  }

  EXPECT_THROW(here.db().Transaction([&] {
    manager::PutSetting(here.db(), "language", "fr");
    second_->service->ChangeSetting("language", "de");
  }),
               manager::VaultConflict);
  first_->service->NoticeOutsideChanges();
  EXPECT_EQ(manager::GetSetting(here.db(), "language"), "de");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("file", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace pelmora::testing
