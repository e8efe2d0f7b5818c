/*
 * Starts a browser program with posix_spawn in a process group of its own, with standard input on
 * /dev/null and chosen descriptors passed on. It registers the group so that a terminating signal
 * ends it too. Stop waits for the leader, escalates from SIGTERM to SIGKILL on the whole group,
 * waits for the group to empty and forgets it. Kill only sends SIGKILL, which leaves reaping to a
 * later Stop.
 */
#include "engines/remote/OwnedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engines/remote/Leftovers.h"

extern char** environ;

namespace pelmora::remote {

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::filesystem::path MakeTemporaryDirectory(const std::string& prefix) {
  // mkdtemp fills in the six X's in place, which is why a writable buffer is passed.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary directory " + pattern);
  return pattern;
}

void PreparePrivateDirectory(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  // replace sets exactly 0700, even on a directory that already existed with wider permissions.
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

std::filesystem::path UserDataDirectory(const std::string& name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (data && *data) {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    // An empty or unset HOME falls back to /tmp/.local/share.
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
  }
  return base / "pelmora" / name;
}

TOwnedProcess::TOwnedProcess(const TSpawnOptions& options) {
  if (!Executable(options.executable))
    throw std::runtime_error("cannot start " + options.name + ": " + options.executable +
                             " is not installed");
  std::vector<std::string> arguments = options.arguments;
  arguments.insert(arguments.begin(), options.executable);
  std::vector<char*> argv;
  // argv points into `arguments`, which must stay alive until posix_spawn returns.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  auto given = [&](int number) {
    for (const auto& [ours, theirs] : options.descriptors)
      if (theirs == number) return true;
    return false;
  };
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const auto& [ours, theirs] : options.descriptors)
    posix_spawn_file_actions_adddup2(&actions, ours, theirs);
  // Added after the dup2 actions, so it takes standard input even if a descriptor was given at 0.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  for (int output : {1, 2})
    if (!given(output) && !options.showOutput)
      posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 makes the child lead a group numbered by its pid, so -pid_ reaches every helper. The
  // empty mask undoes signals the spawning thread blocks.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  int error = posix_spawn(&pid_, options.executable.c_str(), &actions, &attributes, argv.data(),
                          environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + options.name + ": " + options.executable + ": " +
                             std::strerror(error));
  }
  KeepGroup(pid_);
  EndLeftoversOnSignals();
}

// Polls every 10 ms until the deadline, so a wait of 0 checks once. ECHILD means the leader was
// already reaped elsewhere, which counts as ended.
bool TOwnedProcess::Reap(std::chrono::milliseconds wait) {
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TOwnedProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  // Escalates: first the grace period, then SIGTERM with two seconds, then SIGKILL with a wait of
  // up to an hour.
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
  // Signal 0 probes whether any process remains in the group.
  while (kill(-pid_, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ForgetGroup(pid_);
  pid_ = -1;
}

// pid_ stays set, so a later Stop, or the destructor, still reaps and forgets the group.
void TOwnedProcess::Kill() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
}

}  // namespace pelmora::remote
