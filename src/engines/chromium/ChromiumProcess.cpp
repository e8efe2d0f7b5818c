#include "engines/chromium/ChromiumProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "engines/chromium/ProfilePreferences.h"

extern char** environ;

namespace pelmora::chromium {

namespace {

constexpr const char* kDefaultExecutable = "/usr/bin/chromium";

// Switches that keep an automated Chromium quiet and private: no first-run
// pages, no calls home, no updates, no GPU process on machines without one.
const char* const kQuietSwitches[] = {
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-gpu",
    "--disable-quic",
    "--disable-breakpad",
    "--password-store=basic",
    "--use-mock-keychain",
};

// A descriptor moved above the standard ones and 3 and 4, so that the
// child's dup2 onto 3 and 4 never meets itself (and keeps close-on-exec off).
int MoveHigh(int fd) {
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  if (moved < 0) throw std::runtime_error("cannot start Chromium: out of file descriptors");
  return moved;
}

void NoteNoSandboxOnce() {
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    std::cerr << "pelmora: running Chromium without its sandbox (it cannot run as root)\n";
}

std::filesystem::path MakeTemporaryProfile() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "pelmora-chromium-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot start Chromium: no temporary profile directory");
  return pattern;
}

}  // namespace

std::string ChromiumExecutable(const std::string& configured) {
  if (!configured.empty()) return configured;
  if (const char* fromEnvironment = std::getenv("PELMORA_CHROMIUM");
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  return kDefaultExecutable;
}

bool ChromiumAvailable(const std::string& configured) {
  return access(ChromiumExecutable(configured).c_str(), X_OK) == 0;
}

std::filesystem::path UserProfileDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (data && *data) {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
  }
  return base / "pelmora" / "chromium";
}

TChromiumProcess::TChromiumProcess(const TLaunchOptions& options) {
  std::string executable = ChromiumExecutable(options.executable);
  if (access(executable.c_str(), X_OK) != 0)
    throw std::runtime_error("cannot start Chromium: " + executable + " is not installed");
  if (options.profileDirectory.empty()) {
    profile_ = MakeTemporaryProfile();
    temporaryProfile_ = true;
  } else {
    profile_ = options.profileDirectory;
    std::filesystem::create_directories(profile_);
    std::filesystem::permissions(profile_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  try {
    TurnOffOwnFilling(profile_);
  } catch (...) {
    std::error_code ignored;
    if (temporaryProfile_) std::filesystem::remove_all(profile_, ignored);
    throw;
  }
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("cannot start Chromium: no pipe");
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    throw std::runtime_error("cannot start Chromium: no pipe");
  }
  int childReads = MoveHigh(toChild[0]);
  int childWrites = MoveHigh(fromChild[1]);
  toBrowser_ = toChild[1];
  fromBrowser_ = fromChild[0];

  std::vector<std::string> arguments = Arguments(options);
  arguments.insert(arguments.begin(), executable);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childReads, 3);
  posix_spawn_file_actions_adddup2(&actions, childWrites, 4);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!std::getenv("PELMORA_CHROMIUM_LOG")) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  int error = posix_spawn(&pid_, executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(childReads);
  close(childWrites);
  if (error != 0) {
    pid_ = -1;
    close(toBrowser_);
    close(fromBrowser_);
    std::error_code ignored;
    if (temporaryProfile_) std::filesystem::remove_all(profile_, ignored);
    throw std::runtime_error("cannot start Chromium: " + executable + ": " + std::strerror(error));
  }
}

TChromiumProcess::~TChromiumProcess() {
  Stop(std::chrono::milliseconds(0));
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
  if (temporaryProfile_) {
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
  }
}

std::vector<std::string> TChromiumProcess::Arguments(const TLaunchOptions& options) const {
  std::vector<std::string> arguments{"--remote-debugging-pipe",
                                     "--user-data-dir=" + profile_.string()};
  for (const char* flag : kQuietSwitches) arguments.emplace_back(flag);
  if (options.headless) arguments.emplace_back("--headless=new");
  // The sandbox stays on; only root, where Chromium refuses to start with it,
  // goes without.
  if (geteuid() == 0) {
    arguments.emplace_back("--no-sandbox");
    NoteNoSandboxOnce();
  }
  for (const auto& extra : options.extraArguments) arguments.push_back(extra);
  arguments.emplace_back("about:blank");
  return arguments;
}

bool TChromiumProcess::Reap(std::chrono::milliseconds wait) {
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TChromiumProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  if (!Reap(grace)) {
    kill(-pid_, SIGTERM);
    if (!Reap(std::chrono::milliseconds(2000))) {
      kill(-pid_, SIGKILL);
      Reap(std::chrono::hours(1));
    }
  }
  // Helpers of the group that outlived the browser go too; wait (briefly)
  // until the group is empty.
  kill(-pid_, SIGKILL);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (kill(-pid_, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  pid_ = -1;
}

void TChromiumProcess::Kill() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
}

}  // namespace pelmora::chromium
