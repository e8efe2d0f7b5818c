/*
 * Starts the password manager when nothing answers on its socket, and owns that child process
 * until destruction. StartIfNone returns null when a manager already answers. It decides how the
 * master password arrives: with a password file or a terminal, the manager gets it on its own;
 * otherwise askPassword supplies it and Spawn pipes it to the child on descriptor 3. Spawn polls
 * the socket, returns null if the child exits first, and throws once the timeout passes.
 */
#include "host/ManagerStart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include "common/ManagerSocket.h"
#include "common/ProgramPaths.h"
#include "common/VaultPath.h"
#include "host/CommandRegistry.h"

// posix_spawn passes this process's environment to the manager.
extern char** environ;

namespace pelmora::host {

namespace {

using namespace std::chrono_literals;

// Unlocking derives the vault key, which takes a moment on a slow machine.
constexpr auto kStartTimeout = 60s;
// A desktop user who mistypes the master password is asked again.
constexpr int kDesktopTries = 3;
// Where the manager reads a password handed over by a pipe.
constexpr int kPasswordFd = 3;

bool ManagerAnswers() {
  // Connecting is the whole test; the connection is closed at once without sending a request.
  int fd = ConnectUnixSocket(ManagerSocketPath());
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

// A pipe holding the password and its line end, its read end to pass on.
int PasswordPipe(std::string password) {
  int ends[2];
  // O_CLOEXEC keeps both ends out of other programs. The dup2 in Spawn gives the child a copy at
  // descriptor 3 that lacks the flag.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw CommandError("cannot hand the password over: no pipe");
  password += '\n';
  bool written = ::write(ends[1], password.data(), password.size()) ==
                 static_cast<ssize_t>(password.size());
  // The local copy, now ending in the line end, is zeroed whether or not the write succeeded.
  Wipe(password);
  ::close(ends[1]);
  if (!written) {
    ::close(ends[0]);
    throw CommandError("cannot hand the password over");
  }
  return ends[0];
}

}  // namespace

std::unique_ptr<TStartedManager> TStartedManager::Spawn(const std::vector<std::string>& args,
                                                        const std::optional<std::string>& password) {
  std::vector<std::string> copy = args;
  if (password) copy.insert(copy.end(), {"--password-fd", std::to_string(kPasswordFd)});
  std::vector<char*> argv;
  // argv points into the copy, which stays alive through the spawn; the caller's args are left
  // unchanged.
  for (auto& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int passwordFd = password ? PasswordPipe(*password) : -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (passwordFd >= 0) posix_spawn_file_actions_adddup2(&actions, passwordFd, kPasswordFd);
  // The manager takes its signals itself, whatever this process blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid = 0;
  // argv[0] is used as a path and PATH is not searched, so args[0] must name the program file
  // itself.
  int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copy, so the parent's read end can go.
  if (passwordFd >= 0) ::close(passwordFd);
  if (failed != 0) throw CommandError("cannot start " + args[0]);
  // Owned from here, so a timeout throw below ends the child through the destructor.
  std::unique_ptr<TStartedManager> started(new TStartedManager(pid));
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!ManagerAnswers()) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      // The child has exited and been reaped. pid_ -1 keeps the destructor from signalling a pid
      // that may be reused.
      started->pid_ = -1;
      return nullptr;
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw CommandError("the manager did not start in time");
    // Polls every 50 ms for up to 60 s.
    std::this_thread::sleep_for(50ms);
  }
  return started;
}

std::unique_ptr<TStartedManager> TStartedManager::StartIfNone(const std::string& passwordFile,
                                                              const AskPassword& askPassword) {
  if (ManagerAnswers()) return nullptr;
  auto program = SiblingProgram("pelmora-manager");
  if (!program) throw CommandError("no pelmora-manager found beside " + SelfPath().string());
  std::string vault = DefaultVaultPath();
  // newVault only changes the prompts and error text; --create is always passed.
  bool newVault = ::access(vault.c_str(), F_OK) != 0;
  std::vector<std::string> args = {program->string(), "serve", "--unlock", "--create"};
  const std::string failed = "the manager did not start (see its message above)";
  // The manager gets no piped password here and handles it itself. A failed start is then final,
  // with no retry.
  if (!passwordFile.empty() || ::isatty(STDIN_FILENO)) {
    if (!passwordFile.empty()) args.insert(args.end(), {"--password-file", passwordFile});
    if (newVault && passwordFile.empty())
      std::cout << "There is no vault at " << vault
                << " yet. Pelmora keeps your form data in it, encrypted with a master password: "
                   "choose one now (asked twice; Ctrl-C stops)."
                << std::endl;
    if (auto started = Spawn(args, std::nullopt)) return started;
    throw CommandError(failed);
  }
  if (!askPassword) {
    if (newVault)
      throw CommandError("there is no vault at " + vault + " yet: create one with: " +
                         CommandName("pelmora-manager") + " init");
    throw CommandError("the manager needs its master password: run this on a terminal, or give "
                       "--password-file");
  }
  // A refused password is asked for again, up to three times. Creating a new vault stops at its
  // first failure.
  for (int tries = 0; tries < kDesktopTries; ++tries) {
    auto password = askPassword(newVault);
    if (!password) throw CommandError(newVault ? "no vault was made: the session needs one"
                                               : "the vault stays locked: no master password given");
    auto started = Spawn(args, password);
    // The password is wiped whether the start worked or not.
    Wipe(*password);
    if (started) return started;
    if (newVault) throw CommandError(failed);
  }
  throw CommandError("the master password was refused " + std::to_string(kDesktopTries) +
                     " times");
}

// Ends only a child this object started and still counts as running, then waits so no zombie
// remains.
TStartedManager::~TStartedManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace pelmora::host
