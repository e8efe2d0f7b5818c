// Two machines on one shared vault, as a new user tries it: each has its own
// manager and browser; a card stored through a session on the first is
// filled by a session on the second, whose manager was already running.
#include <gtest/gtest.h>

#include "host/BrowseSessionFixture.h"
#include "support/PostgresServer.h"

namespace pelmora::test {
namespace {

TEST(SharedVaultSessionTest, ACardStoredOnOneMachineIsFilledOnTheOther) {
  if (auto why = TPostgresServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  TPostgresServer server;
  TBrowseSessionFixture desktop("native", "console", server.Address());
  TBrowseSessionFixture laptop("native", "console", server.Address());
  desktop.StartManager();
  laptop.StartManager();

  std::string page = TBrowseSessionFixture::Page("register.html");
  RunResult stored = desktop.Browse("go " + page +
                                    "\ntype 1/first_name Grace\ntype 1/email grace@example.org\n"
                                    "submit 1\nanswer type FormSetNameEdit \"Grace\"\nanswer click Button1\n");
  ASSERT_EQ(stored.exitCode, 0) << stored.out << stored.err;
  ASSERT_NE(stored.out.find("dialog PMStoreDialog closed"), std::string::npos) << stored.out;

  RunResult filled = laptop.Browse("go " + page + "\nshow\n");
  ASSERT_EQ(filled.exitCode, 0) << filled.out << filled.err;
  EXPECT_NE(filled.out.find(R"(name="first_name" value="Grace")"), std::string::npos) << filled.out;
  EXPECT_NE(filled.out.find(R"(name="email" value="grace@example.org")"), std::string::npos) << filled.out;

  // With the server away the session goes on, and says why once.
  server.Stop();
  RunResult away = laptop.Browse("go " + page + "\ngo " + page + "\nshow\n");
  ASSERT_EQ(away.exitCode, 0) << away.out << away.err;
  const std::string notice = "The shared vault cannot be reached.";
  auto first = away.out.find(notice);
  EXPECT_NE(first, std::string::npos) << away.out;
  EXPECT_EQ(away.out.find(notice, first + 1), std::string::npos) << away.out;
}

}  // namespace
}  // namespace pelmora::test
