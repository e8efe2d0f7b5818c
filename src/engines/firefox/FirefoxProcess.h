#pragma once
// A Firefox process started by us and spoken to over WebDriver BiDi: it
// listens on a port of 127.0.0.1 it chooses itself and says which on its
// standard error ("WebDriver BiDi listening on ws://..."), which we read
// until it ends. It runs in a process group of its own on a profile whose
// preferences turn Firefox's own passwords and form filling off; a person's
// everyday profile keeps its protections, a temporary one is quieter
// (ProfilePreferences.h). The destructor ends the whole group and reaps it.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engines/firefox/ProfilePreferences.h"
#include "engines/remote/OwnedProcess.h"
#include "engines/remote/ProfileDirectory.h"

namespace pelmora::firefox {

struct TLaunchOptions {
  // The browser to run; empty means $PELMORA_FIREFOX, else /usr/bin/firefox-esr.
  std::string executable;
  // Headless for tests and automation; a window for users.
  bool headless = true;
  // The profile directory; empty means a temporary one, removed at the end.
  std::filesystem::path profileDirectory;
  // More switches, each one argument.
  std::vector<std::string> extraArguments;
  // More preferences for the profile, each a name and its value as user.js
  // writes it (true, 9, "text" with its quotes).
  TPreferences preferences;
};

// The browser a launch would run (see TLaunchOptions::executable).
std::string FirefoxExecutable(const std::string& configured = {});
// True when that browser exists and can be run.
bool FirefoxAvailable(const std::string& configured = {});
// The user's own profile directory: $XDG_DATA_HOME/pelmora/firefox
// (~/.local/share/pelmora/firefox).
std::filesystem::path UserProfileDirectory();

class TFirefoxProcess {
 public:
  // Throws std::runtime_error with a one-line reason when Firefox cannot be
  // started (missing, not executable).
  explicit TFirefoxProcess(const TLaunchOptions& options);
  ~TFirefoxProcess();
  TFirefoxProcess(const TFirefoxProcess&) = delete;
  TFirefoxProcess& operator=(const TFirefoxProcess&) = delete;

  // The WebSocket address Firefox listens on ("ws://127.0.0.1:PORT"); waits
  // for it. Throws std::runtime_error when Firefox ended or said nothing
  // in time.
  std::string ListeningAddress(std::chrono::milliseconds timeout);
  pid_t Pid() const { return process_ ? process_->Pid() : -1; }
  // True when the profile goes with this object, so nothing of it is kept.
  bool TemporaryProfile() const { return profile_.Temporary(); }
  // Waits up to `grace` for the process to end by itself, then ends its
  // group. Idempotent.
  void Stop(std::chrono::milliseconds grace);
  // Ends the process at once (tests: Firefox dying mid-session).
  void Kill();

 private:
  void ReadErrors();

  remote::TProfileDirectory profile_;
  std::unique_ptr<remote::TOwnedProcess> process_;
  int errors_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable said_;
  std::string address_;
  bool ended_ = false;
};

}  // namespace pelmora::firefox
