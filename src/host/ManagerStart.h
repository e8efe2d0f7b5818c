#pragma once
// `pelmora browse --manager-start`: when no manager answers on the socket,
// start one on the default vault (it asks for the master password itself,
// from the terminal or the password file), wait until it listens, and stop
// it again when the session ends.
#include <sys/types.h>

#include <memory>
#include <string>

namespace pelmora::host {

class TStartedManager {
 public:
  // None when a manager already runs. Throws CommandError when it cannot start.
  static std::unique_ptr<TStartedManager> StartIfNone(const std::string& passwordFile);
  // Stops the manager (SIGTERM) and waits for it.
  ~TStartedManager();
  TStartedManager(const TStartedManager&) = delete;
  TStartedManager& operator=(const TStartedManager&) = delete;

 private:
  explicit TStartedManager(pid_t pid) : pid_(pid) {}
  pid_t pid_;
};

}  // namespace pelmora::host
