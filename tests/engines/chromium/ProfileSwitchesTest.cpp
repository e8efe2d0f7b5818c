// The switches Chromium runs with, read from the running browser's command
// line: a person's everyday profile keeps Chromium's protections (Safe
// Browsing and revocation updates over background networking and component
// updates, the GPU, the desktop keyring); a temporary profile goes without.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ChromiumWindow.h"
#include "engines/chromium/Chromium.h"
#include "support/OfflineBrowsers.h"
#include "support/TempDir.h"

namespace pelmora::chromium {
namespace {

std::vector<std::string> CommandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    arguments.push_back(text.substr(start, end - start));
  }
  return arguments;
}

bool Has(const std::vector<std::string>& arguments, const std::string& argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

const char* const kWeakening[] = {"--disable-background-networking", "--disable-component-update",
                                  "--disable-gpu", "--password-store=basic"};

TEST(ProfileSwitches, AnEverydayProfileKeepsChromiumsProtectionsATemporaryOneGoesWithout) {
  SKIP_WITHOUT_CHROMIUM();
  pelmora::test::TempDir dir;
  TLaunchOptions everyday = pelmora::testing::OfflineChromium();
  everyday.profileDirectory = dir.path() / "profile";
  auto person = TChromium::Launch(everyday);
  auto arguments = CommandLine(person->Process().Pid());
  ASSERT_FALSE(arguments.empty());
  EXPECT_TRUE(Has(arguments, "--remote-debugging-pipe"));
  EXPECT_TRUE(Has(arguments, "--no-first-run"));
  for (const char* weakening : kWeakening) EXPECT_FALSE(Has(arguments, weakening)) << weakening;
  person.reset();

  auto test = TChromium::Launch(pelmora::testing::OfflineChromium());
  arguments = CommandLine(test->Process().Pid());
  for (const char* weakening : kWeakening) EXPECT_TRUE(Has(arguments, weakening)) << weakening;
}

}  // namespace
}  // namespace pelmora::chromium
