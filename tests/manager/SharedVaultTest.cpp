// Several managers, each with its own working copy and socket, on one
// shared vault in a private PostgreSQL server.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "EventLog.h"
#include "ManagerFixture.h"
#include "ServiceFixture.h"
#include "common/StreamPrimitives.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"
#include "platform/win/MessageLoop.h"
#include "support/PostgresServer.h"

namespace pelmora::testing {
namespace {

using namespace std::chrono_literals;
using com::Variant;
using com::WordBool;

Variant Bytes(std::initializer_list<std::uint8_t> bytes) { return Variant(com::ByteArray{0, bytes}); }

std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

class SharedVaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    server_ = std::make_unique<test::TPostgresServer>();
    first_ = std::make_unique<TManagerFixture>(server_->Address());
    second_ = std::make_unique<TManagerFixture>(server_->Address());
  }
  void TearDown() override {
    first_.reset();
    second_.reset();
    server_.reset();
  }

  static void SaveMail(TPlmServerProxy& server, const std::u16string& name, const Variant& data) {
    WordBool saved, needLogin;
    server.SaveRecord(kRecordMail, u"https://k.example", name, u"https://k.example/m", data, saved, needLogin);
    if (!saved) throw std::runtime_error("not saved");
  }
  static Variant FetchMail(TPlmServerProxy& server, const std::u16string& name) {
    Variant data;
    WordBool needLogin;
    server.FetchRecord(kRecordMail, u"https://k.example", name, u"", data, needLogin);
    return data;
  }
  // The vault as one manager exports it, records sorted by key and name: each
  // copy lists records in the order they reached it.
  nlohmann::json Export(TManagerFixture& manager) {
    auto result = manager.Run({"export", "-", "--password-file", manager.passwordFile()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto vault = nlohmann::json::parse(result.out);
    auto& records = vault["records"];
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a["key"], a["name"]) < std::make_pair(b["key"], b["name"]);
    });
    return vault;
  }

  win::TMessageLoop loop_;  // the manager's events arrive in this thread's loop
  std::unique_ptr<test::TPostgresServer> server_;
  std::unique_ptr<TManagerFixture> first_;
  std::unique_ptr<TManagerFixture> second_;
};

TEST_F(SharedVaultTest, ACardStoredOnOneIsOfferedOnTheOtherAndTheServerLearnsNothing) {
  first_->StartDaemon(true);
  second_->StartDaemon(true);
  auto here = first_->Connect();
  auto there = second_->Connect();
  EventLog log;
  log.sink->Connect(there.query<com::IUnknown>());

  const std::u16string key = u"https://shop-secret.example/login";
  const std::u16string url = u"https://www.shop-secret.example/login?next=orders";
  WordBool saved, needLogin;
  here->SaveFormCard(key, u"Annabel at the shop", url,
                     SetVariant({TextCard(url, {{u"user", u"text", u"annabel-user-42"}, {u"pass", u"password", u"S3cret-pa55"}})}),
                     saved, needLogin);
  ASSERT_TRUE(saved);
  here->PutFieldValue(0, u"First name", u"Annabelle-Quintessa", needLogin);
  ASSERT_TRUE(log.WaitFor("database"));

  // The other manager offers the card for the page and fills it.
  Variant matches, page = SetVariant({TextCard(url, {{u"user", u"text", u""}, {u"pass", u"password", u""}})});
  WideString defaultSet, defaultCard;
  WordBool found;
  there->MatchPage(key, page, matches, defaultSet, defaultCard, found);
  ASSERT_TRUE(found);
  Variant fetched;
  there->FetchFormSet(key, u"Annabel at the shop", url, fetched, needLogin);
  ASSERT_FALSE(needLogin);
  EXPECT_EQ(SetOf(fetched).Cards.at(0).Fields.at(1).Value, u"S3cret-pa55");

  std::string dump = server_->Dump();
  ASSERT_NE(dump.find("pelmora_items"), std::string::npos);
  for (std::string secret : {"S3cret-pa55", "annabel-user-42", "Annabelle-Quintessa", "Annabel at the shop",
                             "shop-secret.example", "First name", kPassword}) {
    for (const std::string& form : {secret, Hex(secret), Utf16(secret), Hex(Utf16(secret))}) {
      EXPECT_EQ(dump.find(form), std::string::npos) << secret << " is readable in the dump";
    }
  }
}

TEST_F(SharedVaultTest, ConcurrentSavesOfTheSameCardsLoseNoUpdate) {
  first_->StartDaemon(true);
  second_->StartDaemon(true);
  auto versions = [&] { return std::stoll("0" + server_->Sql("SELECT coalesce(sum(version), 0) FROM pelmora_items")); };
  long long before = versions();
  constexpr int kSaves = 500;
  std::atomic<int> acknowledged{0}, failed{0};
  auto saver = [&](TManagerFixture& manager, std::uint8_t who) {
    auto server = manager.Connect();
    for (int i = 0; i < kSaves; ++i) {
      try {
        SaveMail(*server, u"card " + com::ToWide(std::to_string(i % 10)),
                 Bytes({who, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)}));
        acknowledged++;
      } catch (const std::exception&) {
        failed++;
      }
    }
  };
  std::thread one(saver, std::ref(*first_), 1), two(saver, std::ref(*second_), 2);
  one.join();
  two.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(acknowledged, 2 * kSaves);
  // Every acknowledged save is exactly one write of the shared vault: none
  // was dropped, none overwrote a card its manager had not seen (that one is
  // kept as "card N (changed on HOST)", a write of its own).
  EXPECT_EQ(versions() - before, 2 * kSaves);
  auto mine = Export(*first_);
  EXPECT_EQ(mine, Export(*second_));
  EXPECT_GE(mine["records"].size(), 10u);
}

TEST_F(SharedVaultTest, AManagerKilledMidSaveLeavesTheVaultWhole) {
  first_->StartDaemon(true);
  second_->StartDaemon(true);
  std::atomic<int> lastAnswered{-1};
  std::thread saver([&] {
    try {
      auto server = first_->Connect();
      for (int i = 0;; ++i) {
        SaveMail(*server, u"n" + com::ToWide(std::to_string(i)), Bytes({static_cast<std::uint8_t>(i)}));
        lastAnswered = i;
      }
    } catch (const std::exception&) {
      // the manager died under the call
    }
  });
  while (lastAnswered < 20) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(100ms);
  first_->StopDaemon(SIGKILL);
  saver.join();
  int answered = lastAnswered;

  auto there = second_->Connect();
  for (int i = 0; i <= answered; ++i) {
    ASSERT_EQ(FetchMail(*there, u"n" + com::ToWide(std::to_string(i))), Bytes({static_cast<std::uint8_t>(i)}))
        << "save " << i << " was lost";
  }
  // The killed manager's copy comes back in step with the vault.
  first_->StartDaemon(true);
  EXPECT_EQ(Export(*first_), Export(*second_));
}

TEST_F(SharedVaultTest, AServerRestartIsOneClearErrorThenEverythingGoesOn) {
  first_->StartDaemon(true);
  second_->StartDaemon(true);
  auto here = first_->Connect();
  auto there = second_->Connect();
  SaveMail(*here, u"before", Bytes({1}));

  server_->Stop();
  try {
    SaveMail(*here, u"during", Bytes({2}));
    ADD_FAILURE() << "a save was answered while the vault could not be reached";
  } catch (const com::OleException& e) {
    EXPECT_STREQ(e.what(), "the shared vault cannot be reached");
  }
  server_->Start();

  EventLog log;
  log.sink->Connect(there.query<com::IUnknown>());
  bool back = false;
  for (int i = 0; i < 100 && !back; ++i) {
    try {
      SaveMail(*here, u"after", Bytes({3}));
      back = true;
    } catch (const com::OleException&) {
      std::this_thread::sleep_for(100ms);
    }
  }
  ASSERT_TRUE(back) << "the manager did not reconnect";
  EXPECT_TRUE(log.WaitFor("database", 10s));
  EXPECT_EQ(FetchMail(*there, u"before"), Bytes({1}));
  EXPECT_EQ(FetchMail(*there, u"after"), Bytes({3}));
  EXPECT_TRUE(FetchMail(*there, u"during").isEmpty());
}

}  // namespace
}  // namespace pelmora::testing
