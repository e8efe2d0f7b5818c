// A second `pelmora browse` hands its page to the running session only over
// a socket in a directory of this user's alone, checked by the sender before
// anything is sent; without a private runtime directory there is no
// hand-over at all (no fallback in a shared directory).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>

#include "host/SessionHandoff.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace pelmora::test {
namespace {

TEST(SessionHandoff, APageGoesOnlyToASessionInTheUsersPrivateDirectory) {
  TempDir temp;
  std::string dir = (temp.path() / "run").string();
  ScopedEnv socket("PELMORA_MANAGER_SOCKET", dir + "/manager.sock");
  EXPECT_EQ(host::SessionSocketPath(), dir + "/session.sock");
  EXPECT_FALSE(host::HandToRunningSession("https://example.com/"));  // nobody listens

  std::vector<std::string> opened;
  std::atomic<int> count{0};
  {
    host::TSessionListener listener([&](const std::string& page) {
      opened.push_back(page);
      ++count;
    });
    EXPECT_TRUE(host::HandToRunningSession("https://example.com/a"));
    // The directory opened to others: the sender refuses before sending.
    ASSERT_EQ(::chmod(dir.c_str(), 0750), 0);
    try {
      host::HandToRunningSession("https://example.com/secret");
      ADD_FAILURE() << "handed over through a directory of mode 750";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("the session's socket directory " + dir + " has mode 750"),
                std::string::npos)
          << error.what();
    }
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
}

TEST(SessionHandoff, WithoutARuntimeDirectoryThereIsNoHandOver) {
  ScopedEnv socket("PELMORA_MANAGER_SOCKET", std::nullopt);
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(host::SessionSocketPath(), "");
  EXPECT_FALSE(host::HandToRunningSession("https://example.com/"));
  EXPECT_THROW(host::TSessionListener([](const std::string&) {}), std::runtime_error);
}

}  // namespace
}  // namespace pelmora::test
