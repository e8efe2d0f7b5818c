// On a desktop, `pelmora browse` without --engine runs on the user's
// default browser when it is Firefox or Chromium (as xdg-settings tells),
// else on Chromium. The desktop's answer comes from an xdg-settings put first
// on PATH; the browser it picks is one that is not there, so the session
// ends at once saying which browser it tried.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "host/RunProgram.h"
#include "support/TempDir.h"

namespace pelmora::test {
namespace {

TEST(DefaultBrowser, ABrowseSessionRunsOnTheDesktopsDefaultBrowserWhenItCan) {
  struct Case {
    const char* answer;  // what xdg-settings prints; nullptr: it fails
    const char* tried;
  } cases[] = {
      {"firefox-esr.desktop", "Firefox"},
      {"firefox.desktop", "Firefox"},
      {"chromium.desktop", "Chromium"},
      {"org.gnome.Epiphany.desktop", "Chromium"},
      {nullptr, "Chromium"},
  };
  TempDir dir;
  std::string registry = (dir.path() / "registry").string();
  ASSERT_EQ(RunProgram(PELMORA_PROGRAM, {"register", "--registry", registry}).exitCode, 0);
  std::filesystem::path settings = dir.path() / "xdg-settings";
  std::string path = dir.path().string() + ":" + std::getenv("PATH");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "(fails)");
    {
      std::ofstream script(settings, std::ios::trunc);
      script << "#!/bin/sh\n"
             << (c.answer ? std::string("echo ") + c.answer + "\n" : std::string("exit 1\n"));
    }
    ::chmod(settings.c_str(), 0700);
    RunResult run = RunProgram(
        PELMORA_PROGRAM,
        {"browse", "--presenter", "console", "--headless", "--registry", registry},
        {{"PATH", path},
         {"DISPLAY", ":99"},
         {"PELMORA_FIREFOX", "/nonexistent/firefox"},
         {"PELMORA_CHROMIUM", "/nonexistent/chromium"}},
        "quit\n");
    EXPECT_NE(run.exitCode, 0) << run.out;
    EXPECT_NE(run.err.find(std::string("cannot start ") + c.tried), std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace pelmora::test
