#pragma once
// The manager's interface served in this process over a fresh, unlocked
// vault, and an HTTP client that speaks to it as a browser would.
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "manager/ServiceGate.h"
#include "manager/ui/ManagerUi.h"

namespace pelmora::testing {

// Keeps what the interface asked to open instead of starting a browser.
class TRecordingOpener : public manager::ui::IUrlOpener {
 public:
  void Open(const std::string& target) override { targets.push_back(target); }
  std::vector<std::string> targets;
};

class UiTest : public ServiceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string socketPath() const { return (dir_ / "run" / "manager.sock").string(); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  httplib::Client Client() const;
  // Trades the token for a session; answers the Cookie header value.
  std::string Session();
  // A page's body, fetched with the session.
  std::string Page(const std::string& path);
  // The CSRF token on the session's pages.
  std::string Csrf();
  httplib::Result Post(const std::string& path, httplib::Params form, const std::string& cookie,
                       const std::string& host = {});
  // The active profile's values of a field, read from the vault.
  std::vector<std::string> Values(const std::string& field, const std::string& profile = {});

  TRecordingOpener opener_;
  std::unique_ptr<manager::TServiceGate> gate_;
  std::unique_ptr<manager::ui::TManagerUi> ui_;
  std::string token_;
  std::string cookie_;
  int port_ = 0;
};

}  // namespace pelmora::testing
