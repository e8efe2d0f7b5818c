#pragma once
// A Chromium process started by us and spoken to over its DevTools pipe
// (--remote-debugging-pipe: we write on its descriptor 3 and read its
// descriptor 4). It runs in a process group of its own with a private profile
// directory; the destructor ends the whole group and reaps it, so no process
// is left behind.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engines/remote/OwnedProcess.h"
#include "engines/remote/ProfileDirectory.h"

namespace pelmora::chromium {

struct TLaunchOptions {
  // The browser to run; empty means $PELMORA_CHROMIUM, else /usr/bin/chromium.
  std::string executable;
  // Headless for tests and automation; a window for users.
  bool headless = true;
  // The profile directory; empty means a temporary one, removed at the end.
  std::filesystem::path profileDirectory;
  // More switches, each one argument.
  std::vector<std::string> extraArguments;
};

// The browser a launch would run (see TLaunchOptions::executable).
std::string ChromiumExecutable(const std::string& configured = {});
// True when that browser exists and can be run.
bool ChromiumAvailable(const std::string& configured = {});
// The user's own profile directory, kept with the user's data (caches may
// be cleaned): $XDG_DATA_HOME/pelmora/chromium (~/.local/share/pelmora/chromium).
std::filesystem::path UserProfileDirectory();

class TChromiumProcess {
 public:
  // Throws std::runtime_error with a one-line reason when Chromium cannot be
  // started (missing, not executable).
  explicit TChromiumProcess(const TLaunchOptions& options);
  ~TChromiumProcess();
  TChromiumProcess(const TChromiumProcess&) = delete;
  TChromiumProcess& operator=(const TChromiumProcess&) = delete;

  // Our ends of the pipe; they stay open until the process object goes.
  int WriteDescriptor() const { return toBrowser_; }
  int ReadDescriptor() const { return fromBrowser_; }
  pid_t Pid() const { return process_ ? process_->Pid() : -1; }
  // True when the profile goes with this object, so nothing of it is kept.
  bool TemporaryProfile() const { return profile_.Temporary(); }
  // Waits up to `grace` for the process to end by itself (after a
  // Browser.close), then terminates and kills its group. Idempotent.
  void Stop(std::chrono::milliseconds grace) {
    if (process_) process_->Stop(grace);
  }
  // Ends the process at once (tests: Chromium dying mid-session).
  void Kill() {
    if (process_) process_->Kill();
  }

 private:
  std::vector<std::string> Arguments(const TLaunchOptions& options) const;

  remote::TProfileDirectory profile_;
  std::unique_ptr<remote::TOwnedProcess> process_;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
};

}  // namespace pelmora::chromium
