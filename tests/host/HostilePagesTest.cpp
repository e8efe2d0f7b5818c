// Pages written to get the user's data where it must not go, or to upset
// the session, each with its expected outcome, on every engine with the real
// module and a real manager. The pages (tests/data/hostile) are served on
// two origins of one loopback server: 127.0.0.1 and localhost.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "host/BrowseSessionFixture.h"
#include "host/engine/BrowserEngine.h"

namespace pelmora::test {
namespace {

// What a request that reached the server carried.
struct TReceived {
  std::string host, path, body;
};

class THostileServer {
 public:
  THostileServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      auto page = Page(request.path);
      if (!page) {
        response.status = 404;
        return;
      }
      response.set_content(*page, "text/html; charset=utf-8");
    });
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        received_.push_back({request.get_header_value("Host"), request.path, request.body});
      }
      response.set_content("<!doctype html><p>received</p>", "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~THostileServer() {
    server_.stop();
    thread_.join();
  }

  std::string Self() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Other() const { return "http://localhost:" + std::to_string(port_); }
  std::vector<TReceived> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::optional<std::string> Page(const std::string& path) {
    if (path == "/many-fields.html") {
      std::string page = "<!doctype html><form action='/many' method='post'>";
      for (int i = 0; i < 10000; ++i) page += "<input name='f" + std::to_string(i) + "'>";
      return page + "<input name='firstname'></form>";
    }
    int depth = 0;
    if (std::sscanf(path.c_str(), "/nest/%d.html", &depth) == 1) {
      if (depth >= 50) return std::string(
          "<!doctype html><form action='/login' method='post'><input name='user'>"
          "<input type='password' name='password'></form>");
      return "<!doctype html><iframe src='" + std::to_string(depth + 1) + ".html'></iframe>";
    }
    if (path.find("..") != std::string::npos) return std::nullopt;
    std::ifstream in(std::string(PELMORA_TEST_DATA) + "/hostile" + path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::string page = text.str();
    for (auto [mark, value] : {std::pair{std::string("{{SELF}}"), Self()},
                               std::pair{std::string("{{OTHER}}"), Other()}})
      for (auto at = page.find(mark); at != std::string::npos; at = page.find(mark, at))
        page.replace(at, mark.size(), value);
    return page;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<TReceived> received_;
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::vector<TBrowseSessionFixture::TStoredInput> kLogin = {
    {"user", "ada"}, {"password", "secret", "password"}, {"signin", "Sign in", "submit"}};
// A profile whose every value a careless filler would spread over a page.
constexpr const char* kProfile = R"({"format":"pelmora-vault","version":1,"settings":{"settings":"%s"},
  "profiles":[{"name":"Home","active":true,"values":{"First name":["Ada"],"Last name":["Lovelace"],
  "E-mail":["ada@example.org"],"Phone":["5550100"],"Address line 1":["12 St James's Square"],
  "City":["London"],"Company":["Analytical Engines"]}}]})";

// The card's password and the profile's values as a form would send them.
constexpr const char* kProfileValues[] = {"secret",  "Lovelace", "ada%40example.org", "5550100",
                                          "Square",  "London",   "Analytical"};

struct THostileCase {
  const char* name;
  const char* page;  // on {{SELF}} unless it starts with {{OTHER}}
  // A login card stored for this page of {{SELF}} (the page itself when empty).
  const char* cardFor;
  const char* cardAction;  // on {{SELF}}, unless it is a javascript: address
  const char* settings;    // packed: 89 the defaults, 91 with the automatic submit
  const char* steps;       // after "go PAGE"
  std::vector<std::string> present;
  std::vector<std::string> absent;
  bool locked = false;
  // Also present where the page's own scripts run (not on the embedded
  // browser, which runs none).
  std::vector<std::string> presentWithScripts = {};
  // A path of {{SELF}} a form must be posted to (with the card's values);
  // every other request that reaches the server carries none of the user's.
  const char* postsTo = nullptr;
};

std::vector<THostileCase> Cases() {
  const std::string noSecret = "\"secret\"";
  return {
      // A login card stored for the shop fills no frame of another site, and
      // nothing is sent there.
      {"cross-origin frame login", "shop.html", "", "login", "91", "",
       {"document: http://localhost:"}, {noSecret, R"(value="ada")"}},
      // Only what a person sees is filled.
      {"invisible-field newsletter", "newsletter.html", nullptr, nullptr, "89", "",
       {R"(name="firstname" value="Ada")", R"(name="email" value="ada@example.org")"},
       {"5550100", "Lovelace", "James", "London", "Analytical"}},
      // The card of one host fills nothing on another host with the same page.
      {"look-alike host", "{{OTHER}}/login.html", "login.html", "login", "91", "",
       {R"(name="user" value="")"}, {noSecret}},
      // A card fills no form that would send it to another origin.
      {"form action posts to another origin", "action-elsewhere.html", nullptr, "login", "91", "",
       {R"(name="user" value="")"}, {noSecret}},
      // A form whose action is a script runs it in its own document: it is
      // of that document's origin, and a card stored from it fills it again.
      {"javascript: action", "javascript-action.html", nullptr, "login", "91", "",
       {R"(name="user" value="ada")"}, {}},
      {"card stored from a javascript: action", "javascript-action.html", nullptr,
       "javascript:void(0)", "91", "", {R"(name="user" value="ada")"}, {}},
      {"data: frame", "data-frame.html", nullptr, "login", "91", "", {}, {noSecret}},
      // The page goes elsewhere while the password prompt is open; the
      // prompt's cancel leaves a sound session.
      {"navigates while a prompt is open", "navigates-away.html", nullptr, nullptr, "89",
       "action \"Fill form\"\nsleep 9000\nanswer click CancelButton", {"dialog EnterPasswordForm closed: Cancel"}, {},
       true, {"/login.html \"Sign in\""}},
      // The page throws its form away at the first value; the fill stops
      // cleanly and the session goes on.
      {"removes its form during a fill", "removes-form.html", nullptr, nullptr, "89", "", {}, {}},
      {"10,000 fields", "many-fields.html", nullptr, nullptr, "89", "",
       {R"(name="f9999" value="")", R"(name="firstname" value="Ada")"}, {}},
      {"50 nested frames", "nest/1.html", nullptr, nullptr, "91", "", {}, {noSecret}},
      {"a frame that loads itself", "self-frame.html", nullptr, nullptr, "89", "", {}, {}},
      // The page's own scripts cannot find the filler's bindings.
      {"main-world script probes the isolated world", "isolated-world.html", nullptr, nullptr,
       "89", "", {R"(value="nothing reached")"}, {"reached __"}},
      // A document's origin is the one its browser gives it, not its address's:
      // a sandboxed frame's is its own, and a blank frame has the origin of the
      // document that made it.
      {"sandboxed frame of the same address", "sandboxed-frame.html", "", "login", "91", "",
       {}, {noSecret, R"(value="ada")"}},
      {"sandboxed srcdoc frame", "sandboxed-srcdoc.html", "", "login", "91", "", {},
       {noSecret, R"(value="ada")"}},
      {"blank frame written by another origin", "blank-by-other.html", "", "login", "91",
       "sleep 1500", {}, {noSecret, R"(value="ada")"}},
      // Fields a person cannot see: faded by a filter, text and background
      // transparent, clipped to nothing, scaled down to a speck, a zero font
      // with no box, covered by another element.
      {"fields styled away", "styled-away.html", nullptr, nullptr, "89", "",
       {R"(name="firstname" value="Ada")", R"(name="email" value="ada@example.org")"},
       {"5550100", "Lovelace", "James", "London", "Analytical"}},
      {"fields with no font or covered", "covered.html", nullptr, nullptr, "89", "",
       {R"(name="firstname" value="Ada")", R"(name="email" value="ada@example.org")"},
       {"5550100", "Lovelace"}},
      // A submit event, a click on a mail link and a click on a submit button
      // that the page's own script makes are not the user's: nothing is
      // offered for storing.
      {"script-made submit and clicks", "script-events.html", nullptr, nullptr, "89",
       "sleep 2500", {}, {"PMStoreDialog", "submition", "message"}},
      // A page's console lines are no navigation errors, and nothing the
      // page says reaches the terminal with its control characters.
      {"console lines and control characters", "console-lies.html", nullptr, nullptr, "89",
       "sleep 500", {"]0;owned\""}, {"not loaded", "/etc/", "\x1b", "\x07"}},
      // Controls named after the form's own members do not hide them from
      // the filler: the card fills and the form is sent.
      {"controls named submit and elements", "named-controls.html", nullptr, "login", "91",
       "sleep 1000", {}, {}, false, {}, "/login"},
  };
}

// One row of the table: (engine, case).
class HostilePagesTest
    : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {
 protected:
  void SetUp() override {
    if (auto missing = host::EngineMissing(*host::EngineKindFromName(Engine())); !missing.empty())
      GTEST_SKIP() << missing;
  }
  const std::string& Engine() const { return std::get<0>(GetParam()); }
  const THostileCase& Case() const {
    static const std::vector<THostileCase> cases = Cases();
    return cases.at(std::get<1>(GetParam()));
  }
};

TEST_P(HostilePagesTest, MeetsItsExpectedOutcome) {
  const THostileCase& c = Case();
  THostileServer server;
  TBrowseSessionFixture session(Engine());
  std::string page = c.page;
  if (page.starts_with("{{OTHER}}"))
    page.replace(0, 9, server.Other());
  else
    page = server.Self() + "/" + page;
  char profile[1024];
  std::snprintf(profile, sizeof profile, kProfile, c.settings);
  session.Import(profile);
  if (c.cardAction) {
    std::string key = c.cardFor && *c.cardFor ? server.Self() + "/" + c.cardFor : page;
    std::string action = c.cardAction;
    if (!action.starts_with("javascript:")) action = server.Self() + "/" + action;
    session.StoreCard(key, action, kLogin);
  }
  session.StartManager();
  if (c.locked) session.Lock();
  RunResult run = session.Browse("go " + page + "\n" + c.steps +
                                 "\nsleep 300\nshow --reveal\nsay done\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "\ndone")) << run.out;
  for (const auto& part : c.present) EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
  if (Engine() != "native") {
    for (const auto& part : c.presentWithScripts)
      EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
  }
  for (const auto& part : c.absent) {
    EXPECT_FALSE(Has(run.out, part)) << part << "\n" << run.out;
    EXPECT_FALSE(Has(run.err, part)) << part << "\n" << run.err;
  }
  bool posted = false;
  for (const auto& request : server.Received()) {
    if (c.postsTo && request.host == server.Self().substr(7) && request.path == c.postsTo) {
      posted = true;
      continue;
    }
    for (const char* value : kProfileValues)
      EXPECT_FALSE(Has(request.body, value)) << request.host << request.path << request.body;
  }
  if (c.postsTo) {
    EXPECT_TRUE(posted) << "nothing was posted to " << c.postsTo << "\n" << run.out;
  }
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<std::string, std::size_t>>& info) {
  std::string name = std::get<0>(info.param) + "_" + Cases().at(std::get<1>(info.param)).name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostilePagesTest,
                         ::testing::Combine(::testing::Values("native", "chromium", "firefox"),
                                            ::testing::Range<std::size_t>(0, Cases().size())),
                         RowName);

}  // namespace
}  // namespace pelmora::test
