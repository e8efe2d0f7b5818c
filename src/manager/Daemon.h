#pragma once
// `pelmora-manager serve`: opens the vault, serves the manager's interface on
// its socket until SIGTERM or SIGINT, then tells every client OnQuit and
// closes the vault. Once a second it looks for changes that admin commands
// made to the vault file and locks the vault after the configured idle time.
#include <optional>
#include <string>

namespace pelmora::manager {

struct DaemonOptions {
  std::string vaultPath;
  std::string socketPath;
  std::string dataDir;
  std::optional<std::string> password;  // unlock at start when given
};

// Answers the process's exit code.
int RunDaemon(const DaemonOptions& options);

}  // namespace pelmora::manager
