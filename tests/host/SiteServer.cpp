/*
 * Runs the pelmora program as a child process that serves a folder, and stops it with SIGTERM when
 * asked or on destruction. The child writes its port into a file in a temporary directory held by
 * the object.
 */
#include "host/SiteServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace pelmora::test {

TSiteServer::TSiteServer(const std::string& folder) {
  std::string portFile = (dir_.path() / "port").string();
  std::vector<std::string> args = {PELMORA_PROGRAM, "serve-dir", folder, "--port-file", portFile};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // A spawn failure leaves pid_ at -1, so the port poll is skipped and port_ stays 0.
  if (::posix_spawn(&pid_, PELMORA_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  // Polls up to 200 times at 25 ms, about five seconds, for the child to write its port.
  for (int i = 0; i < 200 && port_ == 0 && pid_ > 0; ++i) {
    std::ifstream(portFile) >> port_;
    if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

TSiteServer::~TSiteServer() {
  // Stop sets pid_ to -1, so a server stopped earlier is not signalled again.
  if (pid_ > 0) Stop();
}

int TSiteServer::Stop() {
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

}  // namespace pelmora::test
