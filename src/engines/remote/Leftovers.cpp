#include "engines/remote/Leftovers.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace pelmora::remote {

namespace {

struct TKept {
  std::mutex mutex;
  std::vector<pid_t> groups;
  std::vector<std::filesystem::path> temporaries;
};

TKept& Kept() {
  static auto* kept = new TKept;  // lives until the very end: a signal may come late
  return *kept;
}


// The write end of the pipe from the handler to the thread that ends the
// leftovers.
int signalPipe = -1;

void OnSignal(int number) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(number);
  (void)!write(signalPipe, &byte, 1);
  errno = saved;
}

// The signal taken, and how many threads are ending leftovers.
std::atomic<int> taken{0};
std::atomic<int> ending{0};

// Counts a thread ending leftovers while it lives.
struct TEnding {
  TEnding() { ++ending; }
  ~TEnding() {
    --ending;
    ending.notify_all();
  }
};

// Ends the program as the signal would have.
[[noreturn]] void EndBy(int number) {
  signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  for (;;) {
    kill(getpid(), number);
    pause();
  }
}

// Takes the handler's signal, ends the leftovers, then lets the signal end
// the program.
void EndOnSignal(int readEnd) {
  unsigned char byte = 0;
  while (read(readEnd, &byte, 1) != 1)
    if (errno != EINTR) return;
  {
    TEnding counted;
    taken = byte;
    EndLeftovers();
  }
  EndBy(byte);
}

// A program that would exit while its leftovers are being ended (its
// browser went under it) waits for them, and ends by the signal taken.
void AtExit() {
  for (int now; (now = ending.load()) != 0;) ending.wait(now);
  if (int number = taken.load()) EndBy(number);
}

}  // namespace

void KeepGroup(pid_t group) {
  std::lock_guard lock(Kept().mutex);
  Kept().groups.push_back(group);
}

void ForgetGroup(pid_t group) {
  std::lock_guard lock(Kept().mutex);
  auto& kept = Kept().groups;
  kept.erase(std::remove(kept.begin(), kept.end(), group), kept.end());
}

void KeepTemporary(const std::filesystem::path& path) {
  std::lock_guard lock(Kept().mutex);
  Kept().temporaries.push_back(path);
}

void RemoveTemporary(const std::filesystem::path& path) {
  {
    std::lock_guard lock(Kept().mutex);
    auto& kept = Kept().temporaries;
    auto found = std::find(kept.begin(), kept.end(), path);
    if (found == kept.end()) return;  // ended already, or being ended
    kept.erase(found);
  }
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void EndLeftovers() {
  TEnding counted;
  std::vector<pid_t> groups;
  std::vector<std::filesystem::path> temporaries;
  {
    std::lock_guard lock(Kept().mutex);
    groups.swap(Kept().groups);
    temporaries.swap(Kept().temporaries);
  }
  for (pid_t group : groups) kill(-group, SIGKILL);
  // A browser writes into its profile until it is gone.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (pid_t group : groups) {
    while (waitpid(group, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (kill(-group, 0) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::error_code ignored;
  for (const auto& path : temporaries) std::filesystem::remove_all(path, ignored);
}

void EndLeftoversOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    signalPipe = ends[1];
    // The thread takes no signal itself: the handler runs elsewhere.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    std::thread(EndOnSignal, ends[0]).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    std::atexit(AtExit);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current {};
      if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction handler {};
      handler.sa_handler = OnSignal;
      sigemptyset(&handler.sa_mask);
      handler.sa_flags = SA_RESTART;
      sigaction(number, &handler, nullptr);
    }
  });
}

}  // namespace pelmora::remote
