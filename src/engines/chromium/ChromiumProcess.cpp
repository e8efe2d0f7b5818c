#include "engines/chromium/ChromiumProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "engines/chromium/ProfilePreferences.h"

namespace pelmora::chromium {

namespace {

constexpr const char* kDefaultExecutable = "/usr/bin/chromium";

// Every profile: no first-run pages and no default-browser question, which
// would open tabs and bars nobody drives.
const char* const kDrivingSwitches[] = {
    "--no-first-run",
    "--no-default-browser-check",
};

// Temporary profiles only (tests, automation): no calls home, updates, sync,
// GPU process or crash reports, and the profile's secrets under a fixed key
// rather than the desktop's keyring, which a test machine does not have. A
// person's everyday profile keeps all of these: Safe Browsing lists and
// certificate revocation updates come through background networking and
// component updates, and the keyring protects saved cookies.
const char* const kTemporaryProfileSwitches[] = {
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-gpu",
    "--disable-quic",
    "--disable-breakpad",
    "--password-store=basic",
    "--use-mock-keychain",
};

// A descriptor moved above the standard ones and 3 and 4, so that the
// child's dup2 onto 3 and 4 never meets itself (and keeps close-on-exec off).
int MoveHigh(int fd) {
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  if (moved < 0) throw std::runtime_error("cannot start Chromium: out of file descriptors");
  return moved;
}

void NoteNoSandboxOnce() {
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    std::cerr << "pelmora: running Chromium without its sandbox (it cannot run as root)\n";
}

}  // namespace

std::string ChromiumExecutable(const std::string& configured) {
  if (!configured.empty()) return configured;
  if (const char* fromEnvironment = std::getenv("PELMORA_CHROMIUM");
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  return kDefaultExecutable;
}

bool ChromiumAvailable(const std::string& configured) {
  return remote::Executable(ChromiumExecutable(configured));
}

std::filesystem::path UserProfileDirectory() { return remote::UserDataDirectory("chromium"); }

TChromiumProcess::TChromiumProcess(const TLaunchOptions& options)
    : profile_("Chromium", "chromium", options.profileDirectory) {
  std::string executable = ChromiumExecutable(options.executable);
  if (!remote::Executable(executable))
    throw std::runtime_error("cannot start Chromium: " + executable + " is not installed");
  TurnOffOwnFilling(profile_.Path());
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("cannot start Chromium: no pipe");
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    throw std::runtime_error("cannot start Chromium: no pipe");
  }
  int childReads = MoveHigh(toChild[0]);
  int childWrites = MoveHigh(fromChild[1]);
  toBrowser_ = toChild[1];
  fromBrowser_ = fromChild[0];
  remote::TSpawnOptions spawn{"Chromium", executable, Arguments(options),
                              {{childReads, 3}, {childWrites, 4}},
                              std::getenv("PELMORA_CHROMIUM_LOG") != nullptr};
  try {
    process_ = std::make_unique<remote::TOwnedProcess>(spawn);
  } catch (const std::exception&) {
    close(childReads);
    close(childWrites);
    close(toBrowser_);
    close(fromBrowser_);
    throw;
  }
  close(childReads);
  close(childWrites);
}

TChromiumProcess::~TChromiumProcess() {
  process_.reset();
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
}

std::vector<std::string> TChromiumProcess::Arguments(const TLaunchOptions& options) const {
  std::vector<std::string> arguments{"--remote-debugging-pipe",
                                     "--user-data-dir=" + profile_.Path().string()};
  for (const char* flag : kDrivingSwitches) arguments.emplace_back(flag);
  if (profile_.Temporary())
    for (const char* flag : kTemporaryProfileSwitches) arguments.emplace_back(flag);
  if (options.headless) arguments.emplace_back("--headless=new");
  // The sandbox stays on; only root, where Chromium refuses to start with it,
  // goes without.
  if (geteuid() == 0) {
    arguments.emplace_back("--no-sandbox");
    NoteNoSandboxOnce();
  }
  for (const auto& extra : options.extraArguments) arguments.push_back(extra);
  arguments.emplace_back("about:blank");
  return arguments;
}

}  // namespace pelmora::chromium
