#pragma once
// A browser process started and owned by us: it runs in a process group of
// its own, so that ending it ends every helper it started; the destructor
// ends the whole group and reaps it, so no process is left behind.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::remote {

struct TSpawnOptions {
  // The browser's name in errors ("Chromium").
  std::string name;
  std::string executable;
  // The arguments after the program's name.
  std::vector<std::string> arguments;
  // Our descriptors the child gets, each at the number given; standard input
  // is /dev/null, standard output and error not given here go to /dev/null
  // unless `showOutput`.
  std::vector<std::pair<int, int>> descriptors;
  bool showOutput = false;
};

class TOwnedProcess {
 public:
  // Throws std::runtime_error with one line ("cannot start Chromium: ...")
  // when the program is missing or cannot be started.
  explicit TOwnedProcess(const TSpawnOptions& options);
  ~TOwnedProcess() { Stop(std::chrono::milliseconds(0)); }
  TOwnedProcess(const TOwnedProcess&) = delete;
  TOwnedProcess& operator=(const TOwnedProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits up to `grace` for the process to end by itself (after the
  // protocol asked it to close), then terminates and kills its group.
  // Idempotent.
  void Stop(std::chrono::milliseconds grace);
  // Ends the whole group at once (tests: the browser dying mid-session).
  void Kill();

 private:
  bool Reap(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
};

// Whether a program exists and can be run.
bool Executable(const std::string& path);
// A new private directory (mode 0700) under the temporary directory, named
// from the prefix ("pelmora-chromium"); throws when none can be made.
std::filesystem::path MakeTemporaryDirectory(const std::string& prefix);
// A directory kept for a user: made when missing, mode 0700.
void PreparePrivateDirectory(const std::filesystem::path& directory);
// $XDG_DATA_HOME/pelmora/NAME (~/.local/share/pelmora/NAME): the profile a
// browser keeps for a user's own windows, kept with the user's data (caches
// may be cleaned).
std::filesystem::path UserDataDirectory(const std::string& name);

}  // namespace pelmora::remote
