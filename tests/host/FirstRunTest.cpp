// A new user's first session: an empty home directory, no registry, no
// vault, no manager. `pelmora register`, then `pelmora browse
// --manager-start` makes the vault (the new master password read from the
// password file here, as a terminal or the desktop would ask it twice),
// starts the manager on it, and the session goes on to the page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "host/RunProgram.h"
#include "support/TempDir.h"

namespace pelmora::test {
namespace {

TEST(FirstRun, BrowseWithManagerStartMakesTheVaultAndGoesOn) {
  TempDir home;
  std::filesystem::create_directories(home.path() / "run");
  ::chmod((home.path() / "run").c_str(), 0700);
  std::string password = (home.path() / "password").string();
  std::ofstream(password) << "a new user's master password\n";
  ::chmod(password.c_str(), 0600);
  std::map<std::string, std::optional<std::string>> user = {
      {"HOME", home.path().string()},
      {"XDG_RUNTIME_DIR", (home.path() / "run").string()},
      {"XDG_CONFIG_HOME", std::nullopt},
      {"XDG_DATA_HOME", std::nullopt},
      {"XDG_CACHE_HOME", std::nullopt},
      {"PELMORA_REGISTRY", std::nullopt},
      {"PELMORA_VAULT", std::nullopt},
      {"PELMORA_MANAGER_SOCKET", std::nullopt},
      {"DISPLAY", std::nullopt},
  };
  RunResult registered = RunProgram(PELMORA_PROGRAM, {"register"}, user);
  ASSERT_EQ(registered.exitCode, 0) << registered.out << registered.err;
  std::string page = std::string(PELMORA_TEST_DATA) + "/browse/login.html";
  RunResult run = RunProgram(PELMORA_PROGRAM,
                             {"browse", "--manager-start", "--password-file", password, page},
                             user, "show\n");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find("created the vault"), std::string::npos) << run.out << run.err;
  EXPECT_NE(run.out.find("login.html"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".local/share/pelmora/vault.db"));
  // The manager it started is gone with the session.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "run/pelmora/manager.sock"));

  // Without a password file or a terminal, a message names the command to run as written.
  std::filesystem::remove(home.path() / ".local/share/pelmora/vault.db");
  RunResult refused =
      RunProgram(PELMORA_PROGRAM, {"browse", "--manager-start", page}, user, "show\n");
  EXPECT_NE(refused.exitCode, 0);
  std::string manager = std::filesystem::path(PELMORA_PROGRAM).parent_path().parent_path() /
                        "manager" / "pelmora-manager";
  EXPECT_NE(refused.err.find("create one with: " + std::filesystem::canonical(manager).string() +
                             " init"),
            std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace pelmora::test
