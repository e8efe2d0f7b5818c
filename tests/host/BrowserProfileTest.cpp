// The browser profile of a session, on Chromium and Firefox: the browser's
// own password saving and form autofill are off in it (the user's other
// preferences there stay), its protections are on (Safe Browsing, the
// pop-up blocker; also when an older start had turned them off), and what a
// page stored (a cookie of a page served on 127.0.0.1) is there again after
// the session ended and a new one started on the same profile. Everything is
// read back from the browsers' own files.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/BrowseSessionFixture.h"
#include "host/SiteServer.h"
#include "support/TempDir.h"

namespace pelmora::test {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class BrowserProfile : public TBrowseSessionTest {};

TEST_P(BrowserProfile, KeepsCookiesAcrossSessionsAndTurnsTheBrowsersOwnFillingOff) {
  TBrowseSessionFixture fixture(GetParam());
  fixture.StartManager();
  TSiteServer site(std::string(PELMORA_TEST_DATA) + "/browse");
  ASSERT_GT(site.port(), 0);
  TempDir dir;
  std::filesystem::path profile = dir.path() / "profile";
  if (GetParam() == "firefox") {
    // A profile the user has set preferences in already.
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "user.js") << "user_pref(\"browser.startup.page\", 0);\n"
                                          "user_pref(\"signon.rememberSignons\", true);\n"
                                          "user_pref(\"dom.disable_open_during_load\", false);\n";
    // What a start with the temporary profile's preferences left in prefs.js,
    // beside a choice of the user's own.
    std::ofstream(profile / "prefs.js") << "user_pref(\"browser.safebrowsing.malware.enabled\", false);\n"
                                           "user_pref(\"browser.safebrowsing.phishing.enabled\", false);\n"
                                           "user_pref(\"dom.disable_open_during_load\", false);\n"
                                           "user_pref(\"browser.safebrowsing.downloads.enabled\", false);\n"
                                           "user_pref(\"browser.startup.homepage\", \"https://start.example/\");\n";
  }
  auto visit = [&] {
    std::vector<std::string> args = fixture.BrowseArguments();
    args.insert(args.end(), {"--presenter", "console", "--engine", GetParam(), "--headless",
                             "--profile", profile.string(), site.address() + "/cookie.html"});
    return RunProgram(PELMORA_PROGRAM, args, {}, "show\n");
  };
  RunResult first = visit();
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_TRUE(Has(first.out, R"(name="seen" value="")")) << first.out;
  RunResult second = visit();
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_TRUE(Has(second.out, R"(name="seen" value="pelmora_visit=remembered")")) << second.out;

  if (GetParam() == "firefox") {
    std::string prefs = Read(profile / "user.js");
    for (const char* off :
         {"user_pref(\"signon.rememberSignons\", false);", "user_pref(\"signon.autofillForms\", false);",
          "user_pref(\"browser.formfill.enable\", false);",
          "user_pref(\"extensions.formautofill.addresses.enabled\", false);",
          "user_pref(\"extensions.formautofill.creditCards.enabled\", false);",
          "user_pref(\"browser.startup.page\", 0);"})
      EXPECT_TRUE(Has(prefs, off)) << off << "\n" << prefs;
    EXPECT_FALSE(Has(prefs, "user_pref(\"signon.rememberSignons\", true);")) << prefs;
    // Firefox's own record of the profile's preferences, written as it ended.
    std::string saved = Read(profile / "prefs.js");
    EXPECT_TRUE(Has(saved, "user_pref(\"signon.rememberSignons\", false);")) << saved;
    EXPECT_TRUE(Has(saved, "user_pref(\"browser.startup.homepage\", \"https://start.example/\");")) << saved;
    for (const char* protection : {"browser.safebrowsing.malware.enabled", "browser.safebrowsing.phishing.enabled",
                                   "browser.safebrowsing.downloads.enabled", "privacy.trackingprotection.enabled",
                                   "dom.disable_open_during_load", "app.update.disabledForTesting",
                                   "network.captive-portal-service.enabled"}) {
      EXPECT_FALSE(Has(prefs, protection)) << protection << "\n" << prefs;
      EXPECT_FALSE(Has(saved, protection)) << protection << "\n" << saved;
    }
    return;
  }
  std::ifstream file(profile / "Default" / "Preferences");
  auto preferences = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(preferences.is_object());
  EXPECT_EQ(preferences.value("credentials_enable_service", true), false);
  EXPECT_EQ(preferences["profile"].value("password_manager_enabled", true), false);
  EXPECT_EQ(preferences["autofill"].value("profile_enabled", true), false);
  EXPECT_EQ(preferences["autofill"].value("credit_card_enabled", true), false);
  // Safe Browsing as Chromium has it: on unless the user turned it off.
  if (preferences.contains("safebrowsing")) {
    EXPECT_NE(preferences["safebrowsing"].value("enabled", true), false) << preferences["safebrowsing"];
  }
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserProfile, ::testing::Values("chromium", "firefox"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace pelmora::test
