// The manager's interface at the HTTP level: who is let in, what a change
// needs, what pages show and hide, and OpenManager.
#include <fstream>
#include <iterator>
#include <regex>

#include "UiFixture.h"
#include "common/PlmServer.h"
#include "manager/ui/UiFiles.h"

namespace pelmora::testing {
namespace {

// Reads the whole file as text; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(UiTest, TheTokenIsTradedOnceForAStrictHttpOnlyCookie) {
  // A token of the right length that was not issued is refused, and no cookie is set.
  auto wrong = Client().Get("/?token=" + std::string(64, '0'));
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 403);
  EXPECT_FALSE(wrong->has_header("Set-Cookie"));

  auto answer = Client().Get("/record?key=k&name=n&token=" + token_);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 303);
  // The redirect keeps the other query parameters and drops only the token.
  EXPECT_EQ(answer->get_header_value("Location"),
            "/record?key=k&name=n");  // the token leaves the address
  std::string cookie = answer->get_header_value("Set-Cookie");
  EXPECT_TRUE(std::regex_match(
      cookie, std::regex(R"(pelmora_session=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict)")))
      << cookie;

  // The file beside the socket names the same address, readable by the user alone.
  std::string file = manager::ui::UiAddressFile(socketPath());
  EXPECT_EQ(Slurp(file), ui_->Address() + "\n");
  // Masking with perms::all keeps just the permission bits, so the file must be exactly 0600.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(UiTest, EveryAnswerCarriesTheStrictPolicy) {
  // A page, the stylesheet and an unknown path are checked alike, so the headers must not depend
  // on the route.
  for (const char* path : {"/", "/profiles", "/style.css", "/nowhere"}) {
    auto answer = Client().Get(path, {{"Cookie", Session()}});
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->get_header_value("Content-Security-Policy"),
              "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
              "frame-ancestors 'none'; "
              "base-uri 'none'")
        << path;
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(answer->get_header_value("Referrer-Policy"), "no-referrer");
  }
  std::string page = Page("/profiles");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http://"), std::string::npos);  // no outside assets
  EXPECT_EQ(page.find(" style="), std::string::npos);  // no inline styles either
}

// A change that lacks the cookie, comes with another Host or without the
// form's token is refused before it touches the vault.
TEST_F(UiTest, ChangesWithoutCookieHostOrCsrfAreRefusedAndChangeNothing) {
  std::string cookie = Session(), csrf = Csrf();
  httplib::Params change = {
      {"profile", "Default"}, {"field", "City"}, {"values", "Lyon"}, {"back", "/"}};
  auto withCsrf = change;
  withCsrf.emplace("csrf", csrf);
  struct Case {
    const char* what;
    httplib::Params form;
    std::string cookie;
    std::string host;
  };
  // A well-formed session that the server never issued.
  const std::string otherSession = "pelmora_session=" + std::string(64, 'a');
  // Each case drops or spoils exactly one guard and keeps the other two, so each 403 is laid on
  // that guard alone. A Host of bare localhost fails only for lacking the port, since the loop
  // below shows localhost with the port accepted.
  for (const auto& c : std::vector<Case>{
           {"no cookie", withCsrf, "", ""},
           {"an unknown cookie", withCsrf, otherSession, ""},
           {"a rebound name", withCsrf, cookie, "attacker.example:" + std::to_string(port_)},
           {"another port", withCsrf, cookie, "127.0.0.1:" + std::to_string(port_ + 1)},
           {"no port", withCsrf, cookie, "localhost"},
           {"no CSRF token", change, cookie, ""},
           {"a wrong CSRF token",
            [&] {
              auto f = change;
              // The spoiled token keeps the real one's length, so it is refused by its value.
              f.emplace("csrf", std::string(csrf.size(), '0'));
              return f;
            }(),
            cookie, ""},
       }) {
    // Cleared first so that TakeEvents shows only what this request caused.
    events_.clear();
    auto answer = Post("/profile/values", c.form, c.cookie, c.host);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, 403) << c.what;
    EXPECT_TRUE(Values("City").empty()) << c.what;
    EXPECT_TRUE(TakeEvents().empty()) << c.what;
  }
  for (const char* host : {"localhost", "127.0.0.1"}) {
    auto page = Client().Get(
        "/", {{"Cookie", cookie}, {"Host", std::string(host) + ":" + std::to_string(port_)}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << host;
  }

  // With all three guards present, the change is taken, answered with a redirect and announced by
  // exactly one database-change event.
  auto accepted = Post("/profile/values", withCsrf, cookie);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 303);
  EXPECT_EQ(Values("City"), std::vector<std::string>{"Lyon"});
  EXPECT_EQ(TakeEvents(), std::vector<com::DISPID>{kDispOnDatabaseChange});
  // The notice appears on the first page after the change and is gone from the next.
  EXPECT_NE(Page("/").find("Saved City"), std::string::npos);  // the notice, shown once
  EXPECT_EQ(Page("/").find("Saved City"), std::string::npos);
}

TEST_F(UiTest, PasswordsStayMaskedUntilRevealedOneAtATime) {
  service_->PutProfileValues("Default", "Password", {"s3cret-one"});
  service_->PutProfileValues("Default", "E-mail", {"ann@example.org", "ann@work.example"});
  std::string page = Page("/profile?name=Default");
  EXPECT_EQ(page.find("s3cret-one"), std::string::npos);
  // Several values share one textarea, one per line.
  EXPECT_NE(page.find(">ann@example.org\nann@work.example</textarea>"), std::string::npos);

  auto revealed = Post("/profile/reveal",
                       {{"name", "Default"}, {"field", "Password"}, {"csrf", Csrf()}}, Session());
  ASSERT_TRUE(revealed);
  EXPECT_EQ(revealed->status, 200);
  EXPECT_NE(revealed->body.find("s3cret-one"), std::string::npos);
  // Revealing shows the value in that one response only; the profile page masks it again.
  EXPECT_EQ(Page("/profile?name=Default").find("s3cret-one"), std::string::npos);  // masked again

  // An empty entry in a masked field keeps its value; a new one replaces it.
  std::string csrf = Csrf();
  // An empty entry sent with masked=1 leaves the stored password as it is. The same CSRF token
  // serves both posts within the session.
  Post("/profile/values",
       {{"profile", "Default"},
        {"field", "Password"},
        {"values", ""},
        {"masked", "1"},
        {"csrf", csrf}},
       Session());
  EXPECT_EQ(Values("Password"), std::vector<std::string>{"s3cret-one"});
  Post("/profile/values",
       {{"profile", "Default"},
        {"field", "Password"},
        {"values", "n3w"},
        {"masked", "1"},
        {"csrf", csrf}},
       Session());
  EXPECT_EQ(Values("Password"), std::vector<std::string>{"n3w"});
}

TEST_F(UiTest, TextsFromTheVaultAreEscaped) {
  service_->AddProfile("<img src=x onerror=alert(1)>&\"'");
  std::string page = Page("/profiles");
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  // Each of < > & " ' reaches the page as an entity, the apostrophe as &#39;.
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;"), std::string::npos);
}

TEST_F(UiTest, AFailedChangeComesBackAsANoticeAndAForeignWayBackIsIgnored) {
  std::string csrf = Csrf();
  // Adding the existing Default profile fails. A way back starting with // would lead off the
  // site, so the redirect goes to / and the failure shows there as a notice.
  auto answer =
      Post("/profiles/add", {{"name", "Default"}, {"csrf", csrf}, {"back", "//attacker.example/x"}},
           Session());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 303);
  EXPECT_EQ(answer->get_header_value("Location"), "/");
  EXPECT_NE(Page("/").find("exists already"), std::string::npos);
}

TEST_F(UiTest, OpenManagerShowsTheRecordNowOrKeepsTheRequest) {
  // Routes OpenManager to the running interface's OpenAt.
  service_->SetManagerOpener(
      [this](const std::string& text, const std::string& key, const std::string& name) {
        return ui_->OpenAt(text, key, name);
      });
  service_->OpenManager(u"Choose a form", u"https://example.com/login", u"Ann & Bob");
  ASSERT_EQ(opener_.targets.size(), 1u);
  // The browser is sent to a private page that leads on, so the token shows on no command line.
  EXPECT_EQ(opener_.targets[0], manager::ui::UiLauncherFile(socketPath()));
  std::string launcher = Slurp(opener_.targets[0]);
  EXPECT_NE(
      launcher.find(
          "/record?key=https%3A%2F%2Fexample.com%2Flogin&amp;name=Ann%20%26%20Bob&amp;message="
          "Choose%20a%20form&amp;token=" +
          token_),
      std::string::npos)
      << launcher;
  // A request shown at once is not kept.
  EXPECT_TRUE(service_->PendingRequests().empty());

  // After Stop and Collect the address file is gone, so OpenManager opens nothing and keeps the
  // request pending instead.
  ui_->Stop();
  ui_->Collect();
  EXPECT_FALSE(std::filesystem::exists(manager::ui::UiAddressFile(socketPath())));
  service_->OpenManager(u"", u"https://example.com", u"");
  EXPECT_EQ(opener_.targets.size(), 1u);
  auto kept = service_->PendingRequests();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].key, "https://example.com");

  // The next start shows it on the overview, under a fresh token.
  ui_->Start(0);
  EXPECT_EQ(ui_->Address().find(token_), std::string::npos);
  port_ = std::stoi(ui_->Address().substr(17));
  // The new token begins six characters past the start of "token=".
  token_ = ui_->Address().substr(ui_->Address().find("token=") + 6);
  // Clearing the cached cookie makes Session trade the new token.
  cookie_.clear();
  // The kept request appears on the overview as a link to its page.
  EXPECT_NE(Page("/").find("href=\"/page?key=https%3A%2F%2Fexample.com\""), std::string::npos);
}

// Another program's password export, uploaded: its logins are stored and the
// notice says how many, with the rows left out by their line; no password
// comes back in the page.
TEST_F(UiTest, APasswordExportUploadedBecomesLoginsOfItsSites) {
  std::string cookie = Session();
  std::string csrf = Csrf();
  httplib::MultipartFormDataItems items = {
      {"csrf", csrf, "", ""},
      {"back", "/exchange", "", ""},
      {"from", "firefox", "", ""},
      {"export", "\"url\",\"username\",\"password\"\n\"https://shop.example\",\"ann\",\"upload-secret\"\n\"ftp://x\",\"b\",\"c\"\n",
       "logins.csv", "text/csv"},
  };
  auto answer = Client().Post("/import-logins", {{"Cookie", cookie}}, items);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 303);
  std::string page = Page("/exchange");
  EXPECT_NE(page.find("imported 1 login; 1 entry not imported; line 3: has no web address"), std::string::npos)
      << page;
  EXPECT_EQ(page.find("upload-secret"), std::string::npos);
  com::Variant fetched;
  com::WordBool needLogin;
  // The uploaded login is stored as one card for its site.
  service_->FetchFormSet(u"https://shop.example", u"ann", u"https://shop.example/login", fetched, needLogin);
  EXPECT_EQ(SetOf(fetched).Cards.size(), 1u);
}

}  // namespace
}  // namespace pelmora::testing
