// The manager's interface in a real headless Chromium, driven from the
// keyboard: unlock, profiles, a value edited, a form card's field added and
// deleted, a setting changed, the vault exported; requests replayed without
// the cookie, with another Host or without the CSRF token change nothing;
// screenshots of the main pages at 1024 and 1920 pixels go to the build tree.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "ManagerFixture.h"
#include "ServiceFixture.h"
#include "UiBrowser.h"
#include "common/RecordSteps.h"
#include "common/StreamPrimitives.h"
#include "common/WideStringStreams.h"
#include "engines/chromium/ChromiumProcess.h"
#include "manager/ui/Html.h"
#include "platform/com/WideText.h"

namespace pelmora::testing {
namespace {

using nlohmann::json;

const std::string kScreenshots = std::string(PELMORA_BINARY_DIR) + "/tests/manager/screenshots";
const std::string kKey = "https://shop.example/login";

com::Variant Stream(TMemoryStream& stream) {
  com::Variant value;
  StreamToVariant(stream, value);
  return value;
}

// A form card with a password, a navigation and a mail card, saved the way a browser window saves
// them.
void StoreRecords(TPlmServerProxy& server) {
  WordBool saved, needLogin;
  server.SaveFormCard(com::ToWide(kKey), u"Shop login", u"https://www.shop.example/login",
                      SetVariant({TextCard(u"https://shop.example/session",
                                           {{u"user", u"text", u"ann"},
                                            {u"pass", u"password", u"Card-secret-8811"}})}),
                      saved, needLogin);
  ASSERT_TRUE(saved);
  TMemoryStream steps;
  WriteRecordSteps(steps,
                   {{u"https://shop.example", u"a", u"", u"Sign in", u"https://shop.example/login"},
                    {u"https://shop.example/login", u"input", u"submit", u"go", u"Go"}});
  server.SaveRecord(kRecordNavigation, u"https://shop.example", u"Sign-in walk",
                    u"https://shop.example/", Stream(steps), saved, needLogin);
  ASSERT_TRUE(saved);
  TMemoryStream mail;
  WriteMailCard(mail, {u"help@shop.example", u"Order", u"Mail-body-unique-5150"});
  server.SaveRecord(kRecordMail, u"https://shop.example", u"Help desk", u"https://shop.example/",
                    Stream(mail), saved, needLogin);
  ASSERT_TRUE(saved);
}

std::string W8(const std::u16string& text) { return com::ToUtf8(text); }

class UiBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!chromium::ChromiumAvailable()) GTEST_SKIP() << "Chromium is not installed";
  }

  void Shoot(TUiBrowser& browser, const std::string& name) {
    for (int width : {1024, 1920}) shots_.push_back(browser.Screenshot(kScreenshots, name, width));
  }

  std::vector<std::string> shots_;
};

TEST_F(UiBrowserTest, ManagesTheVaultFromTheKeyboardAndRefusesForeignRequests) {
  TManagerFixture fixture;
  fixture.StartDaemon(false);
  std::string addressFile = fixture.dir() + "/run/ui-address";
  EXPECT_FALSE(std::filesystem::exists(addressFile));  // locked: nothing listens

  // Unlock: `ui` asks for the master password and prints the fresh address.
  auto shown = fixture.Run({"ui", "--password-file", fixture.passwordFile()});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_match(shown.out, match,
                               std::regex(R"((http://127\.0\.0\.1:(\d+))/\?token=[0-9a-f]{64}\n)")))
      << shown.out;
  const std::string base = match[1];
  const int port = std::stoi(match[2]);
  auto server = fixture.Connect();
  StoreRecords(*server);

  TUiBrowser browser;
  browser.Go(shown.out.substr(0, shown.out.size() - 1));
  EXPECT_EQ(browser.Eval("location.href"), base + "/");  // the token left the address
  EXPECT_NE(browser.Text().find("form cards"), std::string::npos);
  Shoot(browser, "overview");

  // Profiles: from the section list to the profile, by keyboard alone.
  browser.TabTo("e.textContent === 'Profiles'");
  browser.AndWait([&] { browser.Press("Enter"); });
  EXPECT_EQ(browser.Eval("location.pathname"), "/profiles");
  EXPECT_EQ(browser.Eval("document.querySelector('tbody th').textContent"), "Default");
  Shoot(browser, "profiles");
  browser.TabTo("e.textContent === 'Default'");
  browser.AndWait([&] { browser.Press("Enter"); });

  // Edit a value and a password: type, Tab to Save, Enter.
  auto edit = [&](const std::string& field, const std::string& value) {
    browser.TabTo(
        "e.name === 'values' && e.closest('.row').querySelector('label').textContent === '" +
        field + "'");
    browser.Type(value);
    browser.Press("Tab");
    browser.AndWait([&] { browser.Press("Enter"); });
    EXPECT_NE(browser.Text().find("Saved " + field), std::string::npos) << browser.Text();
  };
  edit("City", "Lyon-unique-city");
  edit("Password", "Pw-unique-4711");
  EXPECT_EQ(browser.Html().find("Pw-unique-4711"), std::string::npos);  // masked
  Shoot(browser, "profile");
  browser.TabTo("e.textContent === 'Reveal'");
  browser.AndWait([&] { browser.Press("Enter"); });
  EXPECT_NE(browser.Html().find("Pw-unique-4711"), std::string::npos);
  Shoot(browser, "profile-revealed");

  // A form card: add a field, then delete it.
  browser.Go(base + manager::ui::Link("/record", {{"key", kKey}, {"name", "Shop login"}}));
  EXPECT_EQ(browser.Html().find("Card-secret-8811"),
            std::string::npos);  // a password field stays masked
  browser.TabTo("e.name === 'field_name'");
  browser.Type("Nickname");
  browser.TabTo("e.name === 'value' && e.closest('form').action.endsWith('/card/field/add')");
  browser.Type("Nick-unique-value");
  browser.TabTo("e.textContent === 'Add field'");
  browser.AndWait([&] { browser.Press("Enter"); });
  EXPECT_EQ(
      browser.Eval("[...document.querySelectorAll('tbody th')].map(t => t.textContent).join(',')"),
      "user,pass,form_id,Nickname");
  Shoot(browser, "form-card");
  browser.TabTo(
      "e.textContent === 'Delete field' && e.closest('tr').querySelector('th').textContent === "
      "'Nickname'");
  browser.AndWait([&] { browser.Press("Enter"); });
  EXPECT_EQ(
      browser.Eval("[...document.querySelectorAll('tbody th')].map(t => t.textContent).join(',')"),
      "user,pass,form_id");

  // The other record pages and sections, for the screenshots.
  browser.Go(base + manager::ui::Link("/record",
                                      {{"key", "https://shop.example"}, {"name", "Sign-in walk"}}));
  EXPECT_NE(browser.Text().find("Sign in"), std::string::npos);
  Shoot(browser, "navigation");
  browser.Go(base + manager::ui::Link("/record",
                                      {{"key", "https://shop.example"}, {"name", "Help desk"}}));
  EXPECT_EQ(browser.Eval("document.getElementById('mail-body').value"), "Mail-body-unique-5150");
  Shoot(browser, "mail");
  browser.Go(base + "/lexicon");
  Shoot(browser, "lexicon");

  // A setting.
  browser.Go(base + "/settings");
  browser.TabTo("e.id === 'setting-idle_lock_seconds'");
  browser.Eval("document.activeElement.select()");
  browser.Type("600");
  browser.Press("Tab");
  browser.AndWait([&] { browser.Press("Enter"); });
  EXPECT_EQ(browser.Eval("document.getElementById('setting-idle_lock_seconds').value"), "600");
  Shoot(browser, "settings");

  // Export: the download holds what was edited.
  std::string downloads = fixture.dir() + "/downloads";
  std::filesystem::create_directories(downloads);
  browser.DownloadTo(downloads);
  browser.Go(base + "/exchange");
  Shoot(browser, "exchange");
  browser.TabTo("e.textContent === 'Export the vault'");
  browser.Press("Enter");
  std::string exported = downloads + "/pelmora-vault.json";
  for (int i = 0; i < 500 && !std::filesystem::exists(exported); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(exported));
  json document = json::parse(std::ifstream(exported));
  EXPECT_EQ(document["profiles"][0]["values"]["City"], json({"Lyon-unique-city"}));
  EXPECT_EQ(document["profiles"][0]["values"]["Password"], json({"Pw-unique-4711"}));
  EXPECT_EQ(document["settings"]["idle_lock_seconds"], "600");

  // The browser's own change, replayed without each of its guards.
  std::string cookie;
  for (const auto& c : browser.Cookies()) {
    if (c["name"] == "pelmora_session") {
      cookie = "pelmora_session=" + c["value"].get<std::string>();
      EXPECT_TRUE(c["httpOnly"].get<bool>());
      EXPECT_EQ(c["sameSite"], "Strict");
    }
  }
  ASSERT_FALSE(cookie.empty());
  std::string csrf =
      browser.Eval("document.querySelector('input[name=csrf]').value").get<std::string>();
  auto replay = [&](bool withCookie, const std::string& host, bool withCsrf) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers{{"Host", host}};
    if (withCookie) headers.emplace("Cookie", cookie);
    httplib::Params form{
        {"profile", "Default"}, {"field", "City"}, {"values", "Paris"}, {"back", "/"}};
    if (withCsrf) form.emplace("csrf", csrf);
    auto answer = client.Post("/profile/values", headers, form);
    return answer ? answer->status : -1;
  };
  const std::string host = "127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(replay(false, host, true), 403);
  EXPECT_EQ(replay(true, "rebound.example:" + std::to_string(port), true), 403);
  EXPECT_EQ(replay(true, host, false), 403);
  WideString field = u"City", value, alternatives;
  std::int32_t kind = -1;
  WordBool found, needLogin;
  server->LookupProfileValue(u"", u"input", u"text", u"city", u"", u"", field, kind, value, alternatives,
                             found, needLogin);
  EXPECT_EQ(W8(value), "Lyon-unique-city");
  EXPECT_EQ(replay(true, host, true), 303);  // the same request with all three is taken
  field = u"City";
  server->LookupProfileValue(u"", u"input", u"text", u"city", u"", u"", field, kind, value, alternatives,
                             found, needLogin);
  EXPECT_EQ(W8(value), "Paris");

  // Nothing typed into the interface lies in the vault or its log in the clear.
  std::string stored = fixture.VaultFileBytes();
  for (const char* secret : {"Lyon-unique-city", "Pw-unique-4711", "Nick-unique-value",
                             "Card-secret-8811", "Mail-body-unique-5150"}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }

  // Lock: the interface stops with the vault.
  browser.Go(base + "/");
  browser.TabTo("e.textContent === 'Lock'");
  browser.AndWait([&] { browser.Press("Enter"); });
  EXPECT_NE(browser.Text().find("The vault is locked"), std::string::npos);
  WordBool loggedIn;
  server->IsLoggedIn(loggedIn);
  EXPECT_FALSE(loggedIn);
  EXPECT_FALSE(std::filesystem::exists(addressFile));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/"));  // nobody listens any more

  std::string names;
  for (const auto& shot : shots_) names += "\n  " + shot;
  std::printf("screenshots:%s\n", names.c_str());
}

}  // namespace
}  // namespace pelmora::testing
