// The shared vault's connection to a private PostgreSQL server.
#include <gtest/gtest.h>

#include "manager/Postgres.h"
#include "support/PostgresServer.h"

namespace pelmora::testing {
namespace {

using manager::TPgConnection;
using manager::VaultUnreachable;

class PostgresConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = test::TPostgresServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    server_ = std::make_unique<test::TPostgresServer>();
  }
  std::unique_ptr<test::TPostgresServer> server_;
};

// A connection left idle across a restart is replaced before anything is
// sent on it: a server that is back never costs a failed call.
TEST_F(PostgresConnectionTest, AnIdleConnectionOutlivesARestart) {
  TPgConnection pg(server_->Address());
  EXPECT_EQ(pg.Exec("SELECT 1").Int(0, 0), 1);
  server_->Stop();
  server_->Start();
  EXPECT_EQ(pg.Exec("SELECT 2").Int(0, 0), 2);
  pg.Transaction([&] { EXPECT_EQ(pg.Exec("SELECT 3").Int(0, 0), 3); });
}

// While the server is away every statement fails with the one clear error,
// and the first one after it is back succeeds.
TEST_F(PostgresConnectionTest, AStoppedServerIsOneClearErrorUntilItIsBack) {
  TPgConnection pg(server_->Address());
  pg.Exec("SELECT 1");
  server_->Stop();
  for (int i = 0; i < 2; ++i) {
    try {
      pg.Exec("SELECT 1");
      ADD_FAILURE() << "a statement was answered while the server was stopped";
    } catch (const VaultUnreachable& e) {
      EXPECT_STREQ(e.what(), "the shared vault cannot be reached");
    }
  }
  server_->Start();
  EXPECT_EQ(pg.Exec("SELECT 2").Int(0, 0), 2);
}

}  // namespace
}  // namespace pelmora::testing
