// A one-shot command ended by a signal (Ctrl-C, a SIGTERM from a service
// manager) takes its browser and the browser's temporary profile with it:
// Firefox outlives the socket it was driven over, so nothing else would.
// A browsing session stuck on a page that never loads ends too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/RunProgram.h"
#include "host/engine/BrowserEngine.h"

extern char** environ;

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A server that takes connections and never answers: the page never loads,
// so the command is still waiting when the signal comes.
class TSilentServer {
 public:
  TSilentServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 16);
    socklen_t size = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~TSilentServer() { ::close(socket_); }
  // Whether a browser asked for the page within the time.
  bool Asked(std::chrono::milliseconds within) {
    pollfd waiting{socket_, POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(within.count())) == 1;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// Processes whose command line names `text`.
std::vector<std::string> ProcessesNaming(const std::string& text) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), {});
    if (line.find(text) != std::string::npos) found.push_back(entry.path().filename());
  }
  return found;
}

struct TSignalCase {
  host::EngineKind engine;
  int signal;
  // A browsing session, whose page never loads, rather than a scan.
  bool session = false;
};

class SignalEnd : public ::testing::TestWithParam<TSignalCase> {};

TEST_P(SignalEnd, TakesTheBrowserAndItsTemporaryProfile) {
  auto [engine, signal, session] = GetParam();
  if (auto missing = host::EngineMissing(engine); !missing.empty()) GTEST_SKIP() << missing;
  // The child's temporary files go to a directory of this test.
  auto temporary = fs::temp_directory_path() / ("pelmora-signal-" + std::to_string(::getpid()));
  fs::remove_all(temporary);
  fs::create_directories(temporary);
  TSilentServer server;
  std::string tmpdir = "TMPDIR=" + temporary.string();
  std::vector<std::string> environment = {tmpdir};
  for (char** variable = environ; *variable; ++variable)
    if (std::string(*variable).rfind("TMPDIR=", 0) != 0) environment.push_back(*variable);
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {PELMORA_PROGRAM, session ? "browse" : "scan", "--engine",
                                   host::EngineName(engine), server.Url()};
  if (session) {
    // A session with the helper and no manager: the page is what it waits for.
    auto registry = (temporary / "registry").string();
    ASSERT_EQ(test::RunProgram(PELMORA_PROGRAM, {"register", "--registry", registry}).exitCode, 0);
    args.insert(args.end(), {"--headless", "--registry", registry, "--socket",
                             (temporary / "no-manager.sock").string()});
  }
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The session's console stays open: it waits for its commands.
  int console[2];
  ASSERT_EQ(::pipe2(console, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, console[0], 0);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, PELMORA_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(console[0]);
  ASSERT_EQ(spawned, 0);

  // Once the browser waits for the page, the command is ended.
  bool asked = server.Asked(90s);
  if (!asked) ::kill(pid, SIGKILL);
  ASSERT_TRUE(asked) << "the browser never asked for the page";
  ::kill(pid, signal);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  ::close(console[1]);
  if (::kill(pid, 0) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end";
  }
  // A session ends by itself once its browsers are gone; a command ends by
  // the signal.
  if (!session) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  }

  // The browser and its helpers go, and so does the profile.
  deadline = std::chrono::steady_clock::now() + 10s;
  while (!ProcessesNaming(temporary.string()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(ProcessesNaming(temporary.string()).empty()) << "the browser outlived the command";
  std::string left;
  // (Firefox keeps a folder of its own there, as after any run.)
  for (const auto& entry : fs::directory_iterator(temporary))
    if (auto name = entry.path().filename().string(); name.rfind("pelmora-", 0) == 0)
      left += " " + name;
  EXPECT_EQ(left, "") << "left in " << temporary;
  for (const auto& left : ProcessesNaming(temporary.string())) ::kill(std::stoi(left), SIGKILL);
  fs::remove_all(temporary);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, SignalEnd,
    ::testing::Values(TSignalCase{host::EngineKind::Chromium, SIGTERM},
                      TSignalCase{host::EngineKind::Firefox, SIGINT},
                      TSignalCase{host::EngineKind::Firefox, SIGTERM, true}),
    [](const auto& info) {
      return std::string(info.param.session ? "session_" : "") +
             host::EngineName(info.param.engine) +
             (info.param.signal == SIGINT ? "Interrupted" : "Terminated");
    });

}  // namespace
}  // namespace pelmora
