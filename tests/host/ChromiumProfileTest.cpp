// The Chromium profile of a session: Chromium's own password saving and
// address and card autofill are off in it, and what a page stored (a cookie
// of a page served on 127.0.0.1) is there again after the session ended and
// a new one started on the same profile.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engines/chromium/ChromiumProcess.h"
#include "host/BrowseSessionFixture.h"
#include "host/SiteServer.h"
#include "support/TempDir.h"

namespace pelmora::test {
namespace {

TEST(ChromiumProfile, KeepsCookiesAcrossSessionsAndTurnsChromiumsOwnFillingOff) {
  if (!chromium::ChromiumAvailable()) GTEST_SKIP() << "Chromium is not installed";
  TBrowseSessionFixture fixture("chromium");
  fixture.StartManager();
  TSiteServer site(std::string(PELMORA_TEST_DATA) + "/browse");
  ASSERT_GT(site.port(), 0);
  TempDir dir;
  std::string profile = (dir.path() / "profile").string();
  auto visit = [&] {
    std::vector<std::string> args = fixture.BrowseArguments();
    args.insert(args.end(), {"--presenter", "console", "--engine", "chromium", "--headless",
                             "--profile", profile, site.address() + "/cookie.html"});
    return RunProgram(PELMORA_PROGRAM, args, {}, "show\n");
  };
  RunResult first = visit();
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_NE(first.out.find(R"(name="seen" value="")"), std::string::npos) << first.out;
  RunResult second = visit();
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_NE(second.out.find(R"(name="seen" value="pelmora_visit=remembered")"), std::string::npos)
      << second.out;

  std::ifstream file(dir.path() / "profile" / "Default" / "Preferences");
  auto preferences = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(preferences.is_object());
  EXPECT_EQ(preferences.value("credentials_enable_service", true), false);
  EXPECT_EQ(preferences["profile"].value("password_manager_enabled", true), false);
  EXPECT_EQ(preferences["autofill"].value("profile_enabled", true), false);
  EXPECT_EQ(preferences["autofill"].value("credit_card_enabled", true), false);
}

}  // namespace
}  // namespace pelmora::test
