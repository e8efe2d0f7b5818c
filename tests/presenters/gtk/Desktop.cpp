#include "presenters/gtk/Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace pelmora::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

bool Exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

template <class Check>
bool WaitFor(Check check, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (check()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace

bool TDesktop::Available() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

TDesktop::TDesktop() {
  char pattern[] = "/tmp/pelmora-desktop-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary home");
  home_ = pattern;
  for (const char* folder : {"run", "cache", "config"}) fs::create_directory(home_ / folder);
  fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("GSK_RENDERER", "cairo", 1);
  // GTK probes OpenGL when it opens the display; on Xvfb that is Mesa's
  // software GLX, which can stall for many seconds on a loaded machine.
  // The cairo renderer needs none of it.
  setenv("GDK_DEBUG", "gl-disable", 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Other test runs may hold displays: take the first that starts.
  for (int number = 90 + getpid() % 50; number < 400 && !server_; ++number) {
    std::string name = ":" + std::to_string(number);
    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
        fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
      continue;
    pid_t server = Spawn({"Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    setenv("DISPLAY", name.c_str(), 1);
    bool up = WaitFor([&] { return !Exited(server) && Run("xdpyinfo >/dev/null 2>&1") == 0; }, 15s);
    if (up) {
      server_ = server;
      display_ = name;
    } else {
      Stop(server);
    }
  }
  if (!server_) throw std::runtime_error("no display could be started");
  manager_ = Spawn({"openbox", "--sm-disable"});
  if (!WaitFor(
          [&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'") == 0; },
          15s))
    throw std::runtime_error("openbox did not come up");
}

TDesktop::~TDesktop() {
  Stop(manager_);
  Stop(server_);
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

int TDesktop::Run(const std::string& command) const {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TDesktop::Screenshot(unsigned long xid, const fs::path& file) const {
  fs::create_directories(file.parent_path());
  std::string window = xid ? std::to_string(xid) : "root";
  if (Run("import -window " + window + " '" + file.string() + "' 2>/dev/null") != 0)
    throw std::runtime_error("no screenshot of window " + std::to_string(xid));
}

void TDesktop::Click(int x, int y, int button) const {
  Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
      std::to_string(button));
}

void TDesktop::Type(const std::string& text) const {
  Run("xdotool type --delay 20 '" + text + "'");
}

void TDesktop::Key(const std::string& key) const { Run("xdotool key " + key); }

}  // namespace pelmora::test
