/*
 * Starts Firefox and learns its BiDi address. The constructor resolves the executable and opens a
 * pipe whose write end becomes the child's descriptor 2. It then writes the profile's preferences
 * and spawns the process, and only after that starts ReadErrors on a thread. ReadErrors drains the
 * pipe line by line, publishes the address under mutex_ and notifies said_. ListeningAddress waits
 * on said_. The destructor ends the process first, so that the reader sees end of file and can be
 * joined.
 */
#include "engines/firefox/FirefoxProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "engines/firefox/ProfilePreferences.h"

namespace pelmora::firefox {

namespace {

constexpr const char* kDefaultExecutable = "/usr/bin/firefox-esr";
constexpr std::string_view kListening = "WebDriver BiDi listening on ";

}  // namespace

std::string FirefoxExecutable(const std::string& configured) {
  // Order: the explicit option, then a non-empty PELMORA_FIREFOX, then the default path. An empty
  // variable counts as unset.
  if (!configured.empty()) return configured;
  if (const char* fromEnvironment = std::getenv("PELMORA_FIREFOX");
      fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  return kDefaultExecutable;
}

bool FirefoxAvailable(const std::string& configured) {
  return remote::Executable(FirefoxExecutable(configured));
}

std::filesystem::path UserProfileDirectory() { return remote::UserDataDirectory("firefox"); }

TFirefoxProcess::TFirefoxProcess(const TLaunchOptions& options)
    : profile_("Firefox", "firefox", options.profileDirectory) {
  std::string executable = FirefoxExecutable(options.executable);
  if (!remote::Executable(executable))
    throw std::runtime_error("cannot start Firefox: " + executable + " is not installed");
  int errors[2];
  // With O_CLOEXEC both ends close on exec; the spawn options below map errors[1] onto the child's
  // descriptor 2.
  if (pipe2(errors, O_CLOEXEC) != 0) throw std::runtime_error("cannot start Firefox: no pipe");
  errors_ = errors[0];
  // Port 0 lets Firefox pick the port, which it then reports on standard error.
  std::vector<std::string> arguments{"--remote-debugging-port", "0", "--profile",
                                     profile_.Path().string(), "--no-remote"};
  if (options.headless) arguments.emplace_back("--headless");
  for (const auto& extra : options.extraArguments) arguments.push_back(extra);
  // The start page comes after any extra arguments.
  arguments.emplace_back("about:blank");
  try {
    WritePreferences(profile_.Path(),
                     profile_.Temporary() ? TProfileKind::Temporary : TProfileKind::Everyday,
                     options.preferences);
    process_ = std::make_unique<remote::TOwnedProcess>(remote::TSpawnOptions{
        "Firefox", executable, arguments, {{errors[1], 2}}, false});
  } catch (const std::exception&) {
    // A failed preference write or spawn closes both ends before the error goes on.
    close(errors[0]);
    close(errors[1]);
    throw;
  }
  // This process drops its copy of the write end; while it held one, the reader could never see
  // end of file after Firefox exits.
  close(errors[1]);
  // The thread starts only once spawning succeeded; it shares errors_, address_ and ended_ with
  // the other methods.
  reader_ = std::thread([this] { ReadErrors(); });
}

TFirefoxProcess::~TFirefoxProcess() {
  process_.reset();
  // The group is gone, so its end of the pipe is closed and the reader ends.
  if (reader_.joinable()) reader_.join();
  // The read end is closed only after the reader has joined.
  if (errors_ >= 0) close(errors_);
}

void TFirefoxProcess::ReadErrors() {
  // Firefox's standard error is read until it ends, so that Firefox never
  // waits for us to read it; the address is taken from it on the way.
  static const bool echo = std::getenv("PELMORA_FIREFOX_LOG") != nullptr;
  std::string line;
  char buffer[4096];
  for (;;) {
    // A read cut short by a signal is retried; an error or end of file ends the loop.
    ssize_t got = read(errors_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (echo) std::cerr.write(buffer, got);
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] != '\n') {
        // A line longer than 4096 characters is cut short but still ends at its newline, so memory
        // stays bounded.
        if (line.size() < 4096) line += buffer[i];
        continue;
      }
      if (auto at = line.find(kListening); at != std::string::npos) {
        std::lock_guard lock(mutex_);
        address_ = line.substr(at + kListening.size());
        said_.notify_all();
      }
      line.clear();
    }
  }
  std::lock_guard lock(mutex_);
  // Waiters wake even if no address ever came; a last line without a newline is never examined.
  ended_ = true;
  said_.notify_all();
}

std::string TFirefoxProcess::ListeningAddress(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // wait_for answers false only when the time ran out with neither an address nor an end.
  if (!said_.wait_for(lock, timeout, [this] { return !address_.empty() || ended_; }))
    throw std::runtime_error("it said no WebDriver BiDi address in time");
  // A known address wins even when the process has already ended.
  if (address_.empty()) throw std::runtime_error("it ended at once");
  return address_;
}

void TFirefoxProcess::Stop(std::chrono::milliseconds grace) {
  // Once process_ is gone, Stop and Kill do nothing.
  if (process_) process_->Stop(grace);
}

void TFirefoxProcess::Kill() {
  if (process_) process_->Kill();
}

}  // namespace pelmora::firefox
