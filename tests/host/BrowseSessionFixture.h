#pragma once
// A browsing session against a real manager in a temporary directory: the
// vault made with a password file, the module registered in a private
// registry, a manager serving the vault, and `pelmora browse --script` run
// over pages of tests/data/browse with the session's output collected, on
// the embedded browser or on a headless Chromium.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "host/RunProgram.h"
#include "support/TempDir.h"

namespace pelmora::test {

class TBrowseSessionFixture {
 public:
  // `engine` is "native" or "chromium".
  explicit TBrowseSessionFixture(std::string engine = "native");
  ~TBrowseSessionFixture();

  // file:// address of a page of tests/data/browse.
  static std::string Page(const std::string& name);
  // A form card stored for `page` (its action, method and fields as
  // "name=value" pairs of text inputs), default for all profiles.
  void StoreCard(const std::string& page, const std::string& action,
                 const std::vector<std::pair<std::string, std::string>>& fields);
  // Imports a JSON document into the vault (before StartManager).
  void Import(const std::string& json);
  void StartManager();
  pid_t ManagerPid() const { return manager_; }

  // Runs the script (one command a line) and answers the session's output.
  RunResult Browse(const std::string& script, const std::string& callTimeout = "2");

 private:
  RunResult Manager(const std::vector<std::string>& args);

  TempDir dir_;
  std::string engine_;
  std::string registry_, vault_, socket_, password_;
  pid_t manager_ = -1;
};

// A suite of sessions that hold on any browser, run on both engines; the
// Chromium half skips where Chromium is not installed.
class TBrowseSessionTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
};

#define PELMORA_SESSIONS_ON_BOTH_ENGINES(Suite)                                     \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("native", "chromium"), \
                           [](const auto& info) { return info.param; })

}  // namespace pelmora::test
