#include "manager/ui/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pelmora::manager::ui {

TDesktopOpener::TDesktopOpener() {
  const char* program = std::getenv("PELMORA_URL_OPENER");
  program_ = program && *program ? program : "xdg-open";
}

void TDesktopOpener::Open(const std::string& target) {
  std::string program = program_, argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  // Answer at once; a thread of its own collects the opener when it ends.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace pelmora::manager::ui
