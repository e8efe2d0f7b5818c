#pragma once
// A private manager for one test: a temporary directory holding the vault,
// the socket and the password file, and real pelmora-manager processes
// started in it and stopped at the end.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "common/PlmServerProxy.h"

namespace pelmora::testing {

inline constexpr const char* kPassword = "correct horse battery staple";

std::string ManagerProgram();
std::string HostProgram();

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class TManagerFixture {
 public:
  // Makes the directory and an initialised vault (cheap key cost); with a
  // store address, a working copy of the shared vault there (created or joined).
  explicit TManagerFixture(const std::string& store = {});
  ~TManagerFixture();

  std::string dir() const { return dir_; }
  std::string vaultPath() const { return dir_ + "/data/vault.db"; }
  std::string socketPath() const { return dir_ + "/run/manager.sock"; }
  std::string passwordFile() const { return dir_ + "/password"; }

  // Runs pelmora-manager with --vault/--socket pointing here, with the input
  // (else /dev/null) as its standard input; waits for it.
  CommandResult Run(const std::vector<std::string>& args, const std::string& program = ManagerProgram(),
                    const std::optional<std::string>& input = std::nullopt);
  // Starts `serve` and waits until its socket answers.
  void StartDaemon(bool unlocked = false);
  // Sends a signal and waits for the process; answers its wait status.
  int StopDaemon(int signal);
  pid_t daemonPid() const { return daemon_; }
  com::ComPtr<TPlmServerProxy> Connect();
  // The bytes of the vault file and its write-ahead log, as they lie on disk.
  std::string VaultFileBytes() const;
  std::string WriteFile(const std::string& name, const std::string& text);

 private:
  std::string dir_;
  pid_t daemon_ = -1;
};

}  // namespace pelmora::testing
