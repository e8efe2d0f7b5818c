#include "host/ManagerStart.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/ManagerSocket.h"
#include "host/CommandRegistry.h"

extern char** environ;

namespace pelmora::host {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Unlocking derives the vault key, which takes a moment on a slow machine.
constexpr auto kStartTimeout = 60s;

bool ManagerAnswers() {
  int fd = ConnectUnixSocket(ManagerSocketPath());
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The manager program beside this one: in the build tree or installed.
fs::path ManagerProgram() {
  std::error_code error;
  fs::path here = fs::canonical("/proc/self/exe", error).parent_path();
  for (const auto& candidate :
       {here.parent_path() / "manager" / "pelmora-manager", here / "pelmora-manager"}) {
    if (fs::exists(candidate, error)) return candidate;
  }
  throw CommandError("no pelmora-manager found beside this program");
}

}  // namespace

std::unique_ptr<TStartedManager> TStartedManager::StartIfNone(const std::string& passwordFile) {
  if (ManagerAnswers()) return nullptr;
  std::string program = ManagerProgram().string();
  std::vector<std::string> args = {program, "serve", "--unlock"};
  if (!passwordFile.empty()) args.insert(args.end(), {"--password-file", passwordFile});
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    throw CommandError("cannot start " + program);
  std::unique_ptr<TStartedManager> started(new TStartedManager(pid));
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!ManagerAnswers()) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      started->pid_ = -1;
      throw CommandError("the manager did not start (see its message above)");
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw CommandError("the manager did not start in time");
    std::this_thread::sleep_for(50ms);
  }
  return started;
}

TStartedManager::~TStartedManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace pelmora::host
