#include "ManagerFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/ServingSocket.h"

namespace pelmora::testing {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
            const std::string& in = "/dev/null") {
  pid_t pid = ::fork();
  if (pid == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::dup2(::open(in.c_str(), O_RDONLY), 0);
    ::setsid();  // no controlling terminal: a missing password must not prompt
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

}  // namespace

std::string ManagerProgram() { return std::string(PELMORA_BINARY_DIR) + "/src/manager/pelmora-manager"; }
std::string HostProgram() { return std::string(PELMORA_BINARY_DIR) + "/src/host/pelmora"; }

TManagerFixture::TManagerFixture(const std::string& store) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-manager-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  WriteFile("password", std::string(kPassword) + "\n");
  std::vector<std::string> init{"init", "--password-file", passwordFile(), "--kdf-ops", "1", "--kdf-mem-kib", "8"};
  if (!store.empty()) init.insert(init.end(), {"--store", store});
  auto result = Run(init);
  if (result.exitCode != 0) throw std::runtime_error("init failed: " + result.err);
}

TManagerFixture::~TManagerFixture() {
  if (daemon_ > 0) StopDaemon(SIGKILL);
  std::filesystem::remove_all(dir_);
}

std::string TManagerFixture::WriteFile(const std::string& name, const std::string& text) {
  std::string path = dir_ + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

CommandResult TManagerFixture::Run(const std::vector<std::string>& args, const std::string& program,
                                   const std::optional<std::string>& input) {
  std::vector<std::string> argv{program};
  if (program == ManagerProgram()) argv.insert(argv.end(), {"--vault", vaultPath(), "--socket", socketPath()});
  argv.insert(argv.end(), args.begin(), args.end());
  ::setenv("PELMORA_MANAGER_SOCKET", socketPath().c_str(), 1);
  pid_t pid = Spawn(argv, dir_ + "/out.txt", dir_ + "/err.txt", input ? WriteFile("in.txt", *input) : "/dev/null");
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_ + "/out.txt"), Slurp(dir_ + "/err.txt")};
}

void TManagerFixture::StartDaemon(bool unlocked) {
  std::vector<std::string> argv{ManagerProgram(), "--vault", vaultPath(), "--socket", socketPath(), "serve"};
  if (unlocked) argv.insert(argv.end(), {"--unlock", "--password-file", passwordFile()});
  daemon_ = Spawn(argv, dir_ + "/daemon.out", dir_ + "/daemon.err");
  if (test::WaitUntilServing(socketPath(), std::chrono::seconds(5))) return;
  throw std::runtime_error("the daemon did not start: " + Slurp(dir_ + "/daemon.err"));
}

int TManagerFixture::StopDaemon(int signal) {
  int status = 0;
  if (daemon_ <= 0) return status;
  ::kill(daemon_, signal);
  ::waitpid(daemon_, &status, 0);
  daemon_ = -1;
  return status;
}

std::string TManagerFixture::VaultFileBytes() const {
  std::ifstream db(vaultPath(), std::ios::binary), wal(vaultPath() + "-wal", std::ios::binary);
  std::stringstream bytes;
  bytes << db.rdbuf() << wal.rdbuf();
  return bytes.str();
}

com::ComPtr<TPlmServerProxy> TManagerFixture::Connect() { return TPlmServerProxy::Connect(socketPath()); }

}  // namespace pelmora::testing
