#pragma once
// `pelmora browse --manager-start`: when no manager answers on the socket,
// start one on the default vault, wait until it listens, and stop it again
// when the session ends. With no vault yet it makes one first, as a new
// user needs: the new master password is asked twice, on the terminal (by
// the manager itself), read from the password file, or asked through
// `askPassword` (a desktop's dialog) when there is no terminal.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::host {

class TStartedManager {
 public:
  // Asks the master password: `newVault` asks it twice for a vault not made
  // yet. Nothing when the user declines.
  using AskPassword = std::function<std::optional<std::string>(bool newVault)>;

  // None when a manager already runs. Throws CommandError when it cannot start.
  static std::unique_ptr<TStartedManager> StartIfNone(const std::string& passwordFile,
                                                      const AskPassword& askPassword);
  // Stops the manager (SIGTERM) and waits for it.
  ~TStartedManager();
  TStartedManager(const TStartedManager&) = delete;
  TStartedManager& operator=(const TStartedManager&) = delete;

 private:
  explicit TStartedManager(pid_t pid) : pid_(pid) {}
  // Starts the manager with `args`, the password (if any) on its descriptor 3;
  // null when it ended before it listened.
  static std::unique_ptr<TStartedManager> Spawn(const std::vector<std::string>& args,
                                                const std::optional<std::string>& password);
  pid_t pid_;
};

}  // namespace pelmora::host
