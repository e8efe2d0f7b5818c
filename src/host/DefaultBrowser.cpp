/*
 * Chooses the engine for a desktop session by asking xdg-settings for the default browser's
 * desktop entry: Firefox when the entry contains "firefox" in any letter case, else Chromium.
 */
#include "host/DefaultBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engines/remote/AsciiText.h"
#include "platform/com/WideText.h"

extern char** environ;

namespace pelmora::host {

namespace {

// The first line a program prints (at most a few kilobytes); empty when it
// cannot be run or fails.
std::string FirstLineOf(std::vector<std::string> args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout goes into the pipe; stdin and stderr are /dev/null, so it cannot wait for
  // input or print to the console.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so read sees end of file once the child has exited.
  close(out[1]);
  std::string text;
  if (error == 0) {
    char buffer[1024];
    ssize_t got;
    // Reads until end of file, retrying on EINTR, and stops at 4096 bytes or more: four 1024-byte
    // reads make 4096 and end it.
    while (text.size() < 4096 && ((got = read(out[0], buffer, sizeof buffer)) > 0 ||
                                  (got < 0 && errno == EINTR)))
      if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  if (error != 0) return {};
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal or exiting nonzero yields an empty line, which the caller maps to
  // Chromium.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return text.substr(0, text.find('\n'));
}

}  // namespace

EngineKind EngineForDesktopEntry(const std::string& entry) {
  auto name = com::ToUtf8(remote::AsciiLower(com::ToWide(entry)));
  if (name.find("firefox") != std::string::npos) return EngineKind::Firefox;
  return EngineKind::Chromium;
}

EngineKind DesktopDefaultEngine() {
  return EngineForDesktopEntry(FirstLineOf({"xdg-settings", "get", "default-web-browser"}));
}

}  // namespace pelmora::host
