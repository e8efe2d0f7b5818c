// Several managers, each with its own working copy and socket, on one
// shared vault in a private PostgreSQL server.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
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
#include "support/StallingProxy.h"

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
  // A save while the server cannot be reached: refused with the one error.
  static void ExpectUnreachable(TPlmServerProxy& server, const std::u16string& name, const Variant& data) {
    try {
      SaveMail(server, name, data);
      ADD_FAILURE() << "a save was answered while the server could not be reached";
    } catch (const com::OleException& e) {
      EXPECT_STREQ(e.what(), "the shared vault cannot be reached");
    }
  }
  // Saves as soon as the manager reaches the server again; false when it never does.
  static bool SaveWhenBack(TPlmServerProxy& server, const std::u16string& name, const Variant& data) {
    for (int i = 0; i < 100; ++i) {
      try {
        SaveMail(server, name, data);
        return true;
      } catch (const com::OleException&) {
        std::this_thread::sleep_for(100ms);
      }
    }
    return false;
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

// Selecting a profile rewrites the profiles after their values: a machine
// that joins afterwards must still bring the values in, and its first save
// must take nothing away from anyone.
TEST_F(SharedVaultTest, AMachineJoiningAfterAProfileIsSelectedLosesNoValueAnywhere) {
  auto run = [](TManagerFixture& manager, std::vector<std::string> args) {
    args.insert(args.end(), {"--password-file", manager.passwordFile()});
    auto result = manager.Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  };
  run(*first_, {"import", first_->WriteFile("profiles.json", R"({
    "format": "pelmora-vault", "version": 1,
    "profiles": [{"name": "Home", "active": true, "values": {"E-mail": ["ann@home.example"], "City": ["Leeds"]}},
                 {"name": "Work", "values": {"E-mail": ["ann@work.example"], "City": ["York"]}}]})")});
  auto select = first_->Run({"profile", "select", "Work"});
  ASSERT_EQ(select.exitCode, 0) << select.err;
  nlohmann::json before = Export(*first_);
  for (const auto& profile : before["profiles"]) {
    if (profile["name"] != "Default") {
      EXPECT_EQ(profile["values"].size(), 2u) << profile;
    }
  }

  TManagerFixture joining(server_->Address());
  EXPECT_EQ(Export(joining)["profiles"], before["profiles"]);
  run(joining, {"import", joining.WriteFile("small.json", R"({"format": "pelmora-vault", "version": 1,
                                                             "settings": {"language": "de"}})")});
  nlohmann::json after = Export(*first_);
  EXPECT_EQ(after["profiles"], before["profiles"]);
  EXPECT_EQ(after, Export(joining));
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

TEST_F(SharedVaultTest, AMasterPasswordChangedOnOneIsNeededOnTheOtherAtItsNextUnlock) {
  first_->StartDaemon(true);
  second_->StartDaemon(true);
  auto there = second_->Connect();
  SaveMail(*first_->Connect(), u"kept", Bytes({7}));
  std::string replacement = first_->WriteFile("new-password", "a brand new horse\n");
  auto change = [&](const std::string& current) {
    return first_->Run({"password", "--password-file", current, "--new-password-file", replacement});
  };
  auto wrong = change(first_->WriteFile("wrong", "not it\n"));
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_NE(wrong.err.find("Wrong password"), std::string::npos) << wrong.err;
  auto changed = change(first_->passwordFile());
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  EXPECT_NE(changed.out.find("for every machine"), std::string::npos) << changed.out;

  // The other manager stays unlocked; its next unlock needs the new password.
  EXPECT_EQ(FetchMail(*there, u"kept"), Bytes({7}));
  auto old = second_->Run({"export", "-", "--password-file", second_->passwordFile()});
  EXPECT_NE(old.exitCode, 0);
  EXPECT_NE(old.err.find("Wrong password"), std::string::npos) << old.err;
  there->Logout();
  there->Login(u"a brand new horse");
  EXPECT_EQ(FetchMail(*there, u"kept"), Bytes({7}));
}

TEST_F(SharedVaultTest, AServerRestartIsOneClearErrorThenEverythingGoesOn) {
  first_->StartDaemon(true);
  second_->StartDaemon(true);
  auto here = first_->Connect();
  auto there = second_->Connect();
  SaveMail(*here, u"before", Bytes({1}));

  server_->Stop();
  ExpectUnreachable(*here, u"during", Bytes({2}));
  server_->Start();

  EventLog log;
  log.sink->Connect(there.query<com::IUnknown>());
  ASSERT_TRUE(SaveWhenBack(*here, u"after", Bytes({3}))) << "the manager did not reconnect";
  EXPECT_TRUE(log.WaitFor("database", 10s));
  EXPECT_EQ(FetchMail(*there, u"before"), Bytes({1}));
  EXPECT_EQ(FetchMail(*there, u"after"), Bytes({3}));
  EXPECT_TRUE(FetchMail(*there, u"during").isEmpty());
}

// A team's member may read and write the vault's tables without owning
// them: the member's manager joins, unlocks and saves like the owner's.
TEST_F(SharedVaultTest, AMemberWhoseRoleDoesNotOwnTheTablesJoinsAndSaves) {
  server_->Sql(
      "CREATE ROLE member LOGIN; GRANT SELECT, INSERT, UPDATE ON pelmora_vault, pelmora_items TO member; "
      "GRANT USAGE, SELECT ON SEQUENCE pelmora_seq TO member");
  std::string address = server_->Address();
  address.replace(address.find("user=postgres"), std::string("user=postgres").size(), "user=member");
  TManagerFixture member(address);
  member.StartDaemon(true);
  first_->StartDaemon(true);
  SaveMail(*member.Connect(), u"from the member", Bytes({5}));
  EXPECT_EQ(FetchMail(*first_->Connect(), u"from the member"), Bytes({5}));
}

// A server that asks for a password gets it from a file, never from the
// command line, and the working copy keeps it for the owner only.
TEST_F(SharedVaultTest, TheServersPasswordComesFromAFileNeverFromTheCommandLine) {
  const std::string password = "p:ss\\word";
  server_->Sql("CREATE ROLE guarded LOGIN PASSWORD '" + password + "'; GRANT ALL ON pelmora_vault, pelmora_items TO guarded; "
               "GRANT ALL ON SEQUENCE pelmora_seq TO guarded");
  {
    std::string hba = server_->dir() + "/data/pg_hba.conf";
    std::ifstream in(hba);
    std::stringstream rest;
    rest << in.rdbuf();
    std::ofstream(hba) << "local all guarded scram-sha-256\n" << rest.str();
  }
  server_->Sql("SELECT pg_reload_conf()");
  std::string address = server_->Address();
  address.replace(address.find("user=postgres"), std::string("user=postgres").size(), "user=guarded");

  // A machine of its own, whose vault is still to be made.
  TManagerFixture machine;
  std::filesystem::remove(machine.vaultPath());
  auto init = [&](const std::string& store, std::vector<std::string> more) {
    std::vector<std::string> args = {"init", "--store", store, "--password-file", machine.passwordFile(),
                                     "--kdf-ops", "1", "--kdf-mem-kib", "8"};
    args.insert(args.end(), more.begin(), more.end());
    return machine.Run(args);
  };
  auto onTheLine = init(address + "&password=" + password, {});
  EXPECT_NE(onTheLine.exitCode, 0);
  EXPECT_NE(onTheLine.err.find("--store-password-file"), std::string::npos) << onTheLine.err;
  EXPECT_FALSE(std::filesystem::exists(machine.vaultPath()));

  EXPECT_NE(init(address, {}).exitCode, 0);  // asked for a password, given none
  std::string file = machine.WriteFile("server-password", password + "\n");
  auto joined = init(address, {"--store-password-file", file});
  ASSERT_EQ(joined.exitCode, 0) << joined.err;
  EXPECT_EQ(std::filesystem::status(machine.vaultPath() + ".pgpass").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto exported = machine.Run({"export", "-", "--password-file", machine.passwordFile()});
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
}

// Between this manager and the server, something stops passing bytes on
// without closing anything: the manager must answer anyway, and catch up
// once the bytes flow again.
TEST_F(SharedVaultTest, AStalledLinkToTheServerIsAnErrorNotAHangAndThenCatchesUp) {
  test::TStallingProxy proxy(server_->dir());
  TManagerFixture behind(proxy.Address());
  behind.StartDaemon(true);
  second_->StartDaemon(true);
  auto here = behind.Connect();
  auto there = second_->Connect();
  SaveMail(*here, u"before", Bytes({1}));

  proxy.Stall();
  auto started = std::chrono::steady_clock::now();
  ExpectUnreachable(*here, u"during", Bytes({2}));
  std::printf("a stalled link was answered after %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  SaveMail(*there, u"meanwhile", Bytes({3}));

  proxy.Resume();
  ASSERT_TRUE(SaveWhenBack(*here, u"after", Bytes({4}))) << "the manager did not come back";
  EXPECT_EQ(FetchMail(*here, u"meanwhile"), Bytes({3}));
  EXPECT_EQ(FetchMail(*there, u"after"), Bytes({4}));
  // The cut-off save's bytes were on their way when the manager gave up on
  // them: whether they reached the server is the server's to say, and both
  // copies say the same.
  EXPECT_EQ(FetchMail(*here, u"during"), FetchMail(*there, u"during"));
}

}  // namespace
}  // namespace pelmora::testing
