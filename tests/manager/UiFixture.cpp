/*
 * Gives each test a logged-in service with the manager's interface started on it. SetUp wraps the
 * service in a gate, starts the interface on a free port and takes the port and token from its
 * address. Session trades the token for a cookie once and caches it, and Page and Csrf ride on
 * that cookie. TearDown drops the interface before the gate it was built on, then the service.
 */
#include "UiFixture.h"

#include <sys/stat.h>

#include <regex>

#include "manager/Catalogue.h"

namespace pelmora::testing {

void UiTest::SetUp() {
  ServiceTest::SetUp();
  Login();
  ::mkdir((dir_ / "run").c_str(), 0700);
  gate_ = std::make_unique<manager::TServiceGate>(*service_);
  ui_ = std::make_unique<manager::ui::TManagerUi>(*gate_, manager::DefaultDataDir(), socketPath(),
                                                  opener_);
  // Port 0 lets the system pick a free port.
  ui_->Start(0);
  std::smatch match;
  std::string address = ui_->Address();
  ASSERT_TRUE(std::regex_match(address, match,
                               std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))")))
      << address;
  port_ = std::stoi(match[1]);
  token_ = match[2];
}

void UiTest::TearDown() {
  ui_.reset();
  gate_.reset();
  ServiceTest::TearDown();
}

httplib::Client UiTest::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_keep_alive(false);
  return client;
}

std::string UiTest::Session() {
  if (!cookie_.empty()) return cookie_;
  auto answer = Client().Get("/?token=" + token_);
  if (!answer || answer->status != 303) throw std::runtime_error("the token was not taken");
  std::string setCookie = answer->get_header_value("Set-Cookie");
  // Keeps the name=value pair before the first semicolon, so "pelmora_session=ab…; Path=/;
  // HttpOnly" becomes "pelmora_session=ab…".
  cookie_ = setCookie.substr(0, setCookie.find(';'));
  return cookie_;
}

std::string UiTest::Page(const std::string& path) {
  auto answer = Client().Get(path, {{"Cookie", Session()}});
  if (!answer) throw std::runtime_error("no answer for " + path);
  return answer->body;
}

std::string UiTest::Csrf() {
  std::smatch match;
  std::string page = Page("/");
  if (!std::regex_search(page, match, std::regex(R"re(name="csrf" value="([0-9a-f]+)")re"))) {
    throw std::runtime_error("no CSRF token on the page");
  }
  return match[1];
}

httplib::Result UiTest::Post(const std::string& path, httplib::Params form,
                             const std::string& cookie, const std::string& host) {
  httplib::Headers headers;
  // An empty cookie or host is left out, so the client then sends its own Host header.
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  if (!host.empty()) headers.emplace("Host", host);
  return Client().Post(path, headers, form);
}

std::vector<std::string> UiTest::Values(const std::string& field, const std::string& profile) {
  auto& profiles = service_->Profiles();
  return profiles.Values(*profiles.Find(profile), profiles.FindField(field)->id);
}

}  // namespace pelmora::testing
