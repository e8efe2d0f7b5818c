/*
 * Starts the manager daemon through TManagerFixture and checks it end to end. The checks cover
 * attaching through the running-object look-up, events on the test's message-loop thread, storage
 * of cards, records and profile values, socket permissions, restarts after signals, call timeouts,
 * malformed frames, many concurrent clients, survival of a kill, idle locking, and the host
 * program's call command. SetUp installs each test's socket path as the manager look-up and
 * TearDown removes it, so Attach finds only that test's daemon.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "EventLog.h"
#include "ManagerFixture.h"
#include "common/ManagerLookup.h"
#include "common/ManagerSocket.h"
#include "common/PlmServerEvents.h"
#include "common/StreamPrimitives.h"
#include "common/TransitRecords.h"
#include "platform/com/Exception.h"
#include "platform/com/RunningObjects.h"
#include "platform/com/WideText.h"
#include "platform/win/MessageLoop.h"
#include "support/ScopedEnv.h"

namespace pelmora::testing {
namespace {

using namespace std::chrono_literals;
using com::Variant;
using com::WordBool;

// A failed look-up returns an empty pointer, so tests can assert on it directly. With no running
// manager, EXPECT_FALSE(Attach()) holds.
com::ComPtr<IPlmServer> Attach() {
  com::ComPtr<com::IUnknown> object;
  if (com::Failed(com::GetActiveObject(CLSID_PlmServer, object))) return {};
  return object.query<IPlmServer>();
}

class DaemonTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallManagerLookup(fixture_.socketPath()); }
  void TearDown() override { RemoveManagerLookup(); }
  // The test's thread is a window thread: the manager's events arrive in its loop.
  win::TMessageLoop loop_;
  // Declared after loop_, so it is built after the message loop and destroyed before it.
  TManagerFixture fixture_;
};

TEST_F(DaemonTest, EventsReachTheClientsWindowThread) {
  fixture_.StartDaemon();
  auto server = Attach();
  ASSERT_TRUE(server);
  EventLog log;
  log.sink->Connect(server.query<com::IUnknown>());

  WordBool needLogin;
  // The vault is still locked, so the call reports that a login is needed.
  server->PutFieldValue(0, u"First name", u"Ann", needLogin);
  EXPECT_TRUE(needLogin);
  // After the login the same call no longer needs a login, and it leads to a database event.
  server->Login(com::ToWide(kPassword));
  EXPECT_TRUE(log.WaitFor("login"));
  server->PutFieldValue(0, u"First name", u"Ann", needLogin);
  EXPECT_FALSE(needLogin);
  EXPECT_TRUE(log.WaitFor("database"));

  // An admin command changes the language; the daemon notices and tells the client.
  ASSERT_EQ(fixture_.Run({"setting", "set", "language", "de"}).exitCode, 0);
  EXPECT_TRUE(log.WaitFor("language"));
  // The lock admin command ends the session, which reaches the client as a logout event.
  ASSERT_EQ(fixture_.Run({"lock"}).exitCode, 0);
  EXPECT_TRUE(log.WaitFor("logout"));
}

TEST_F(DaemonTest, ACardStoredWithoutANameIsNamedAndKept) {
  fixture_.StartDaemon(true);
  auto server = Attach();
  ASSERT_TRUE(server);
  // A submitted form stored without asking: the card comes without a name.
  TTransitFormCard card;
  card.Url = u"https://www.shop.example/login";
  card.Method = u"post";
  card.Active = true;
  card.Fields = {{0, u"user", u"input", u"text", u"", u"ann", vkPlain, u""}};
  TMemoryStream stream;
  TTransitFormSet{{card}}.SaveToStream(stream);
  Variant data;
  StreamToVariant(stream, data);
  const std::u16string key = u"https://shop.example/login";
  WordBool saved, needLogin;
  // The same unnamed card is saved twice under one key, and both saves are kept.
  server->SaveFormCard(key, u"", u"https://www.shop.example/login", data, saved, needLogin);
  EXPECT_TRUE(saved);
  server->SaveFormCard(key, u"", u"https://www.shop.example/login", data, saved, needLogin);
  EXPECT_TRUE(saved);

  Variant lines;
  com::WideString suggested;
  server->ListRecords(key, lines, suggested);
  EXPECT_EQ(lines, Variant(Variant::StringArray{u"0=shop.example", u"0=shop.example 2"}));
  Variant fetched;
  // Fetching with the card's own origin returns exactly the saved bytes.
  server->FetchFormSet(key, u"shop.example", u"https://www.shop.example/login", fetched,
                       needLogin);
  EXPECT_EQ(fetched, data);
  // The key drops "www.", the card's origin does not.
  Variant elsewhere;
  server->FetchFormSet(key, u"shop.example", u"https://shop.example/login", elsewhere, needLogin);
  EXPECT_TRUE(elsewhere.isEmptyOrNull());
}

TEST_F(DaemonTest, ProfileSetReadsTheValueFromStdinAndTellsTheClients) {
  fixture_.StartDaemon(true);
  auto server = Attach();
  ASSERT_TRUE(server);
  EventLog log;
  log.sink->Connect(server.query<com::IUnknown>());
  const std::string value = "Unique-Annika-7781";
  // The value goes in on stdin with a trailing newline, not as an argument.
  auto set = fixture_.Run({"profile", "set", "Default", "First name", "--password-file", fixture_.passwordFile()},
                          ManagerProgram(), value + "\n");
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "set \"First name\" of profile \"Default\"\n");
  EXPECT_TRUE(log.WaitFor("database"));
  auto lookUp = [&](const std::u16string& name) {
    com::WideString field, found, alternatives;
    std::int32_t kind = vkPlain;
    WordBool ok, needLogin;
    server->LookupProfileValue(u"", u"input", u"text", name, u"https://a.example", u"", field, kind, found, alternatives,
                               ok, needLogin);
    return found;
  };
  // The page field named "firstname" is mapped to the built-in "First name" field, so the stored
  // value is found under it.
  EXPECT_EQ(lookUp(u"firstname"), com::ToWide(value));
  // Both the vault file and its companion with the "-wal" suffix are searched for the raw value
  // bytes.
  for (const auto& file : {fixture_.vaultPath(), fixture_.vaultPath() + "-wal"}) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(value), std::string::npos) << "the value is in the clear in " << file;
  }

  auto added = fixture_.Run({"profile", "set", "Default", "Nickname", "--password-file", fixture_.passwordFile()},
                            ManagerProgram(), "annie\n");
  // A field name the profile does not have is added to the group Custom.
  EXPECT_EQ(added.out, "set \"Nickname\" of profile \"Default\" (a new field in the group Custom)\n");
  auto cleared = fixture_.Run({"profile", "set", "Default", "First name", "--password-file", fixture_.passwordFile()},
                              ManagerProgram(), "\n");
  EXPECT_EQ(cleared.out, "cleared \"First name\" of profile \"Default\"\n");
  EXPECT_EQ(lookUp(u"firstname"), u"");

  // Never from the command line, never for a profile that does not exist.
  auto inArgs = fixture_.Run(
      {"profile", "set", "Default", "First name", value, "--password-file", fixture_.passwordFile()});
  // Giving the value as an argument must fail. The look-up that follows shows that nothing was
  // stored.
  EXPECT_NE(inArgs.exitCode, 0);
  EXPECT_EQ(lookUp(u"firstname"), u"");
  auto nobody = fixture_.Run({"profile", "set", "Nobody", "First name", "--password-file", fixture_.passwordFile()},
                             ManagerProgram(), "x\n");
  EXPECT_NE(nobody.exitCode, 0);
  EXPECT_NE(nobody.err.find("no profile is named \"Nobody\""), std::string::npos) << nobody.err;
}

TEST_F(DaemonTest, SocketIsPrivate) {
  fixture_.StartDaemon();
  struct stat info {};
  ASSERT_EQ(::stat(fixture_.socketPath().c_str(), &info), 0);
  // The socket is readable and writable only by its owner, and the run directory is open only to
  // its owner.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((fixture_.dir() + "/run").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second serve against the same directory must be refused while the first daemon runs.
  auto second = fixture_.Run({"serve"});
  EXPECT_NE(second.exitCode, 0);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
}

TEST_F(DaemonTest, QuitOnSigtermThenReconnectAfterRestart) {
  fixture_.StartDaemon(true);
  auto server = Attach();
  ASSERT_TRUE(server);
  EventLog log;
  log.sink->Connect(server.query<com::IUnknown>());
  WordBool saved, needLogin;
  server->SaveRecord(kRecordNavigation, u"https://a.example", u"Steps", u"https://a.example",
                     Variant(com::ByteArray{0, {1, 2, 3}}), saved, needLogin);
  ASSERT_TRUE(saved);

  // After SIGTERM the daemon exits with 0 and sends quit. The old proxy then throws, and the
  // look-up finds nothing. The record saved before the stop is fetched again after the restart.
  int status = fixture_.StopDaemon(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(log.WaitFor("quit"));
  WordBool in;
  EXPECT_THROW(server->IsLoggedIn(in), com::OleException);
  EXPECT_FALSE(Attach());  // none runs: the look-up answers nothing

  fixture_.StartDaemon(true);
  auto again = Attach();
  ASSERT_TRUE(again);
  Variant data;
  again->FetchRecord(kRecordNavigation, u"https://a.example", u"Steps", u"", data, needLogin);
  EXPECT_EQ(data, Variant(com::ByteArray{0, {1, 2, 3}}));
}

// A manager that takes a call and never answers (stopped) costs the window
// one wait: the call times out and fails, the next attach is refused after a
// short probe instead of another full wait, and once the manager runs again
// the window attaches as before.
TEST_F(DaemonTest, CallsToAStoppedManagerTimeOutUntilItRunsAgain) {
  // Calls give up after half a second here. SIGSTOP freezes the daemon while its socket stays
  // open, so the call is accepted but never answered.
  test::ScopedEnv timeout(kCallTimeoutEnvironment, "0.5");
  fixture_.StartDaemon(true);
  auto server = Attach();
  ASSERT_TRUE(server);
  ASSERT_EQ(::kill(fixture_.daemonPid(), SIGSTOP), 0);
  WordBool in;
  auto started = std::chrono::steady_clock::now();
  try {
    server->IsLoggedIn(in);
    ADD_FAILURE() << "a stopped manager answered";
  } catch (const com::OleException& error) {
    EXPECT_EQ(error.errorCode(), com::RPC_E_TIMEOUT);
  }
  // Five seconds is far above the 0.5 s timeout, so a call that waited without limit would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_TRUE(ManagerUnresponsive(fixture_.socketPath()));
  EXPECT_THROW(server->IsLoggedIn(in), com::OleException);  // the connection is closed
  EXPECT_FALSE(Attach());

  // After SIGCONT, a fresh attach works and the manager is no longer reported unresponsive.
  ASSERT_EQ(::kill(fixture_.daemonPid(), SIGCONT), 0);
  auto again = Attach();
  ASSERT_TRUE(again);
  again->IsLoggedIn(in);
  EXPECT_TRUE(in);
  EXPECT_FALSE(ManagerUnresponsive(fixture_.socketPath()));
}

TEST_F(DaemonTest, MalformedFrameClosesOnlyThatConnection) {
  fixture_.StartDaemon();
  auto good = fixture_.Connect();
  // Each raw send uses its own connection. A recv of 0 means the daemon closed it. MSG_NOSIGNAL
  // keeps a connection that is already closed from raising SIGPIPE in the test.
  auto sendRaw = [&](std::vector<std::uint8_t> bytes) {
    int fd = ConnectUnixSocket(fixture_.socketPath());
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char c;
    ssize_t n = ::recv(fd, &c, 1, 0);  // the daemon hangs up
    ::close(fd);
    return n;
  };
  EXPECT_EQ(sendRaw({0xff, 0xff, 0xff, 0x7f}), 0);     // over the size cap
  EXPECT_EQ(sendRaw({5, 0, 0, 0, 1, 2, 3, 4, 5}), 0);  // does not decode
  Frame result;
  result.kind = FrameKind::Result;
  EXPECT_EQ(sendRaw(EncodeFrame(result)), 0);  // clients only call
  std::int32_t packed = 0;
  // The connection opened before the bad frames still gets its answer.
  good->GetSettings(packed);
  EXPECT_EQ(packed, 89);
  Frame unknown;
  // A well-formed call to an unknown member number is answered with an error frame, and the
  // connection stays open.
  unknown.number = 99;
  TFrameChannel channel(ConnectUnixSocket(fixture_.socketPath()));
  ASSERT_TRUE(channel.Send(unknown));
  Frame answer;
  ASSERT_EQ(channel.Receive(answer), TFrameChannel::ReceiveStatus::Frame);
  EXPECT_EQ(answer.kind, FrameKind::Error);
  EXPECT_EQ(answer.error, com::DISP_E_MEMBERNOTFOUND);
}

TEST_F(DaemonTest, SixtyFourClientsGetEveryAnswer) {
  fixture_.StartDaemon();
  // Each of the 64 threads makes 1000 calls on its own connection with a key of its own. The
  // suggested name must carry that thread's number, so an answer that crossed to another
  // connection counts as wrong. An exception counts once and ends that thread.
  constexpr int kClients = 64, kCalls = 1000;
  std::atomic<int> answered{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      try {
        auto server = fixture_.Connect();
        for (int i = 0; i < kCalls; ++i) {
          Variant lines;
          com::WideString suggested;
          server->ListRecords(u"https://client" + com::ToWide(std::to_string(c)) + u".example",
                              lines, suggested);
          bool right = suggested == u"client" + com::ToWide(std::to_string(c)) + u".example";
          (right ? answered : wrong)++;
        }
      } catch (const std::exception&) {
        wrong++;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(answered, kClients * kCalls);
  EXPECT_EQ(wrong, 0);
}

TEST_F(DaemonTest, KillDuringSavesLosesNoAnsweredSave) {
  fixture_.StartDaemon(true);
  // lastAnswered moves only after a save returns saved, so it is the index of the last save the
  // daemon confirmed.
  std::atomic<int> lastAnswered{-1};
  std::atomic<bool> done{false};
  std::thread saver([&] {
    try {
      auto server = fixture_.Connect();
      // The loop ends only when a save is refused or the call throws because the daemon died.
      for (int i = 0;; ++i) {
        WordBool saved, needLogin;
        server->SaveRecord(kRecordMail, u"https://k.example", u"n" + com::ToWide(std::to_string(i)),
                           u"u", Variant(com::ByteArray{0, {static_cast<std::uint8_t>(i)}}), saved,
                           needLogin);
        if (!saved) break;
        lastAnswered = i;
      }
    } catch (const com::OleException&) {
      // the daemon died under the call
    }
    done = true;
  });
  while (lastAnswered < 20) std::this_thread::sleep_for(1ms);
  // The extra 100 ms lets more saves run, so the kill lands in the middle of the stream.
  std::this_thread::sleep_for(100ms);
  fixture_.StopDaemon(SIGKILL);
  saver.join();
  ASSERT_TRUE(done);
  int answered = lastAnswered;
  ASSERT_GT(answered, 20);

  fixture_.StartDaemon(true);
  auto server = fixture_.Connect();
  // Every confirmed save, from 0 to the last answered one, must come back after the restart. A
  // save that was sent but never answered is not checked.
  for (int i = 0; i <= answered; ++i) {
    Variant data;
    WordBool needLogin;
    server->FetchRecord(kRecordMail, u"https://k.example", u"n" + com::ToWide(std::to_string(i)),
                        u"", data, needLogin);
    ASSERT_EQ(data, Variant(com::ByteArray{0, {static_cast<std::uint8_t>(i)}}))
        << "save " << i << " was lost";
  }
}

TEST_F(DaemonTest, IdleVaultLocksItself) {
  // The setting is written before the daemon starts. With one second idle, the logout must arrive
  // within WaitFor's default five seconds.
  ASSERT_EQ(fixture_.Run({"setting", "set", "idle_lock_seconds", "1"}).exitCode, 0);
  fixture_.StartDaemon(true);
  auto server = Attach();
  EventLog log;
  log.sink->Connect(server.query<com::IUnknown>());
  EXPECT_TRUE(log.WaitFor("logout"));
  WordBool in;
  server->IsLoggedIn(in);
  EXPECT_FALSE(in);
}

TEST_F(DaemonTest, CallCommandPrintsOutValuesAsJson) {
  fixture_.StartDaemon();
  auto locked =
      fixture_.Run({"call", "FetchFormSet", "https://a.example", "x", "", "--json"}, HostProgram());
  EXPECT_EQ(locked.exitCode, 0) << locked.err;
  EXPECT_EQ(locked.out, "{\"formSet\":null,\"needLogin\":true}\n");
  auto login =
      fixture_.Run({"call", "Login", "--password-file", fixture_.passwordFile()}, HostProgram());
  EXPECT_EQ(login.exitCode, 0) << login.err;
  // The length 18 is given because the literal holds NUL bytes, at which the constructor would
  // stop without it. The literal is split so that no hex escape takes in the letter after it.
  fixture_.WriteFile("mail.bin", std::string("\x01\x00\x00\x00"
                                             "a\x00"
                                             "\x01\x00\x00\x00"
                                             "s\x00"
                                             "\x01\x00\x00\x00"
                                             "b\x00",
                                             18));
  // The data argument is the path of that file, written after an "@".
  auto save = fixture_.Run({"call", "SaveRecord", "2", "https://m.example", "Mail",
                            "https://m.example", "@" + fixture_.dir() + "/mail.bin", "--json"},
                           HostProgram());
  EXPECT_EQ(save.out, "{\"saved\":true,\"needLogin\":false}\n") << save.err;
  // The record is fetched back as JSON with the mail members.
  auto fetch = fixture_.Run({"call", "FetchRecord", "2", "https://m.example", "Mail", "", "--json"},
                            HostProgram());
  EXPECT_EQ(
      fetch.out,
      "{\"data\":{\"address\":\"a\",\"subject\":\"s\",\"body\":\"b\"},\"needLogin\":false}\n");
  // An argument that must be an integer is refused with a message.
  auto bad = fixture_.Run({"call", "SaveRecord", "two"}, HostProgram());
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.err.find("not an integer"), std::string::npos) << bad.err;
  fixture_.WriteFile("wrong", "nope\n");
  auto wrong =
      fixture_.Run({"call", "Login", "--password-file", fixture_.dir() + "/wrong"}, HostProgram());
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_NE(wrong.err.find("Wrong password"), std::string::npos) << wrong.err;
  // A try that comes before the wait is over is refused without being
  // checked. The wait doubles with each wrong password that is checked, so
  // however slowly the tries follow each other, one soon lands inside it.
  std::string refusal;
  // The loop ends at the first refusal. Any try before that must have been checked and rejected as
  // a wrong password.
  for (int attempt = 0; attempt < 5 && refusal.empty(); ++attempt) {
    auto soon = fixture_.Run({"unlock", "--password-file", fixture_.dir() + "/wrong"});
    EXPECT_NE(soon.exitCode, 0);
    if (soon.err.find("Too many wrong passwords: try again in ") != std::string::npos)
      refusal = soon.err;
    else
      EXPECT_NE(soon.err.find("Wrong password"), std::string::npos) << soon.err;
  }
  EXPECT_FALSE(refusal.empty());
}

}  // namespace
}  // namespace pelmora::testing
