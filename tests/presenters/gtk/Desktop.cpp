/*
 * Starts and ends the private desktop that GUI tests run on, driving its programs as child
 * processes. The constructor makes a temporary home and points HOME and the XDG variables at it.
 * It then starts a session bus, followed by either Xvfb with openbox or headless mutter with
 * Xwayland. Every step sets environment variables that later steps, spawned programs and the
 * tests' shell commands inherit. Run and Output hand commands to the shell, and window places,
 * screenshots, clicks and typing go through X tools. The destructor stops the window manager and
 * the server, signals the bus and deletes the home.
 */
#include "presenters/gtk/Desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

// posix_spawnp is given the process environment, so spawned programs see the DISPLAY, bus and XDG
// values set with setenv.
extern char** environ;

namespace pelmora::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Starts a program found on PATH, with its output and errors sent to /dev/null, and answers its
// process id; it throws when the program cannot be started. args is taken by value because argv
// needs writable char pointers into its strings.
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
  // A pid of 0 means nothing was started, as with manager_ on the Wayland desktop.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Waiting reaps the child, so it does not stay behind as a zombie.
  waitpid(pid, nullptr, 0);
}

// WNOHANG checks without blocking; it answers true only when the child has ended and this call
// reaped it.
bool Exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

// The display number a server writes to `fd`; empty when none comes in time.
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds limit) {
  std::string number;
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd wait{fd, POLLIN, 0};
    // Polling in 100 ms steps lets the overall limit be checked even while the server writes
    // nothing.
    if (poll(&wait, 1, 100) <= 0) continue;
    char c;
    // End of file or an error means the server closed the pipe before a full line, and the partial
    // number is discarded.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return {};
}

// Calls check every 50 ms until it answers true or the limit passes.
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

// command -v exits with 0 only when the program is found on PATH.
bool TDesktop::Available() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

bool TDesktop::WaylandAvailable() {
  return std::system("command -v mutter >/dev/null 2>&1 && command -v Xwayland >/dev/null 2>&1") == 0;
}

TDesktop::TDesktop(bool wayland) : wayland_(wayland) {
  // mkdtemp replaces the X's in place with a unique name and creates the directory.
  char pattern[] = "/tmp/pelmora-desktop-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary home");
  home_ = pattern;
  for (const char* folder : {"run", "cache", "config"}) fs::create_directory(home_ / folder);
  // XDG_RUNTIME_DIR must be owned by the user with mode 0700, which owner_all with replace gives.
  fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
  setenv("GSK_RENDERER", "cairo", 1);
  // GTK probes OpenGL when it opens the display; on Xvfb that is Mesa's
  // software GLX, which can stall for many seconds on a loaded machine.
  // The cairo renderer needs none of it.
  setenv("GDK_DEBUG", "gl-disable", 1);
  // The bus comes first, so the display server, the window manager and GTK all inherit its
  // address.
  StartSessionBus();
  if (wayland) {
    StartWayland();
  } else {
    StartX11();
  }
}

void TDesktop::StartX11() {
  setenv("GDK_BACKEND", "x11", 1);
  // Values left over from a Wayland session or the caller's own X session would point GTK at
  // another display.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XAUTHORITY");
  // Xvfb picks a free display itself and tells its number once it takes
  // connections, so parallel test runs never race for one.
  int ready[2];
  // Both ends are made close-on-exec so that no other spawned program keeps the pipe open.
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  fcntl(ready[1], F_SETFD, 0);  // the server writes to this end
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp"});
  // The parent closes its copy of the write end, so reading hits end of file if Xvfb dies without
  // writing.
  close(ready[1]);
  // An empty number leaves just ":", which is checked below.
  display_ = ":" + ReadDisplayNumber(ready[0], 30s);
  close(ready[0]);
  if (display_ == ":") throw std::runtime_error("no display could be started");
  setenv("DISPLAY", display_.c_str(), 1);
  // _NET_SUPPORTING_WM_CHECK is set on the root window by a running window manager, so grep finds
  // its window id once openbox manages the screen.
  auto managed = [&] {
    return Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
  };
  // A window manager that quits at once (a loaded machine) is started again.
  for (int attempt = 0; attempt < 3 && !manager_; ++attempt) {
    pid_t manager = Spawn({"openbox", "--sm-disable"});
    // The wait ends early if openbox exits, and managed() then decides. Only a running, managing
    // openbox is kept; any other is stopped and started again, up to 3 times.
    if (WaitFor([&] { return managed() || Exited(manager); }, 30s) && managed())
      manager_ = manager;
    else
      Stop(manager);
  }
  if (!manager_) throw std::runtime_error("openbox did not come up");
}

void TDesktop::StartWayland() {
  // A session as GNOME's: programs choose for themselves.
  for (const char* name : {"GDK_BACKEND", "MOZ_ENABLE_WAYLAND", "DISPLAY", "XAUTHORITY"}) unsetenv(name);
  fs::path log = home_ / "mutter.log";
  // exec makes mutter take over the shell's process, so server_ is mutter's own pid and Stop ends
  // mutter itself. Its output goes to a log, which is read for the display name.
  server_ = Spawn({"sh", "-c", "exec mutter --headless --wayland --virtual-monitor 1280x800 >'" + log.string() + "' 2>&1"});
  // mutter names Xwayland's display once it has started it.
  const std::string said = "Using public X11 display ";
  auto started = [&] { return Output("cat '" + log.string() + "'").find(said) != std::string::npos; };
  // Waits up to 60 s for the log line or for mutter to exit; the second started() check tells
  // which of the two happened.
  if (!WaitFor([&] { return started() || Exited(server_); }, 60s) || !started())
    throw std::runtime_error("mutter did not come up: " + Output("cat '" + log.string() + "'"));
  std::string text = Output("cat '" + log.string() + "'");
  auto at = text.find(said) + said.size();
  // The display is the text after the phrase, up to a comma or the line's end; for example, ":1,
  // more" gives ":1".
  display_ = text.substr(at, text.find_first_of(",\n", at) - at);
  setenv("DISPLAY", display_.c_str(), 1);
  // The socket is the first entry in the runtime folder named wayland- followed by digits; the X
  // authority is the first .mutter-Xwaylandauth file there.
  std::string wayland = Output("ls '" + (home_ / "run").string() + "' | grep -m1 '^wayland-[0-9]*$'");
  std::string auth = Output("ls -d '" + (home_ / "run").string() + "'/.mutter-Xwaylandauth.* | head -1");
  if (wayland.empty() || auth.empty()) throw std::runtime_error("mutter made no Wayland socket or X authority");
  // pop_back drops the newline that ls ends each name with.
  wayland.pop_back();
  auth.pop_back();
  setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  setenv("XAUTHORITY", auth.c_str(), 1);
  // xprop finds the check window only once Xwayland takes connections and a window manager has set
  // the property.
  if (!WaitFor([&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0; },
               30s))
    throw std::runtime_error("Xwayland did not come up under mutter");
}

void TDesktop::StartSessionBus() {
  // A private session bus: GTK reaches the accessibility bus through it, so
  // tests read what a screen reader reads.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // --fork detaches the daemon, and with both prints on descriptor 1 the first line is the address
  // and the next is the pid.
  std::string out = Output("dbus-daemon --session --fork --print-address=1 --print-pid=1");
  std::istringstream lines(out);
  std::string address;
  std::getline(lines, address);
  // bus_ stays 0 when no pid can be read, which the check below treats as failure.
  lines >> bus_;
  if (address.empty() || bus_ <= 0) throw std::runtime_error("no session bus could be started");
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

TDesktop::~TDesktop() {
  // On the Wayland desktop manager_ stays 0, which Stop skips.
  Stop(manager_);
  Stop(server_);
  // Forked off, the bus is no child of ours: it is ended, not waited for.
  if (bus_ > 0) kill(bus_, SIGTERM);
  // remove_all with an error_code reports failure there instead of throwing from the destructor.
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

int TDesktop::Run(const std::string& command) const {
  int status = std::system(command.c_str());
  // A command ended by a signal has no exit status and answers -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<TWindowBox> TDesktop::WindowBox(unsigned long xid) {
  std::string info = Output("xwininfo -id " + std::to_string(xid) + " 2>/dev/null");
  TWindowBox box;
  auto field = [&](const std::string& name, int& value) {
    auto at = info.find(name);
    if (at == std::string::npos) return false;
    // stoi skips the spaces after the label and stops at the first non-digit.
    value = std::stoi(info.substr(at + name.size()));
    return true;
  };
  // If any label is missing, as when the window no longer exists, nothing is answered.
  if (!field("Absolute upper-left X:", box.x) || !field("Absolute upper-left Y:", box.y) ||
      !field("Width:", box.width) || !field("Height:", box.height))
    return std::nullopt;
  return box;
}

std::optional<TWindowBox> TDesktop::FrameBox(unsigned long xid) {
  auto box = WindowBox(xid);
  if (!box) return std::nullopt;
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  std::string line = Output("xprop -id " + std::to_string(xid) + " _NET_FRAME_EXTENTS 2>/dev/null");
  auto at = line.find('=');
  // Without the property, or with numbers that do not parse, the window's own box is answered.
  if (at == std::string::npos) return box;
  std::istringstream numbers(line.substr(at + 1));
  int left = 0, right = 0, top = 0, bottom = 0;
  char comma;
  if (!(numbers >> left >> comma >> right >> comma >> top >> comma >> bottom)) return box;
  // The frame widens the box: extents 1, 1, 28, 1 on a window at 100,100 of size 400x300 give a
  // box at 99,72 of size 402x329.
  return TWindowBox{box->x - left, box->y - top, box->width + left + right,
                    box->height + top + bottom};
}

std::string TDesktop::Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  // A failed popen answers empty text.
  return text;
}

void TDesktop::Screenshot(unsigned long xid, const fs::path& file) const {
  fs::create_directories(file.parent_path());
  // Only the whole screen on Wayland takes the composed path; a single window is taken with
  // import, as on X11.
  if (!xid && wayland_) return ScreenOfWindows(file);
  std::string window = xid ? std::to_string(xid) : "root";
  if (Run("import -window " + window + " '" + file.string() + "' 2>/dev/null") != 0)
    throw std::runtime_error("no screenshot of window " + std::to_string(xid));
}

void TDesktop::ScreenOfWindows(const fs::path& file) const {
  // Xwayland keeps no picture of its root window: each X window is taken
  // on its own and laid where it stands, bottom first.
  std::string stacking = Output("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
  std::string command = "convert -size 1280x800 xc:black";
  // The ids follow the '#' in xprop's answer, separated by commas; when there is no '#', the whole
  // text is read.
  std::istringstream ids(stacking.substr(stacking.find('#') == std::string::npos ? 0 : stacking.find('#') + 1));
  int n = 0;
  for (std::string id; std::getline(ids, id, ',');) {
    // stoul with base 16 accepts each id's leading space and 0x prefix.
    unsigned long xid = std::stoul(id, nullptr, 16);
    auto box = WindowBox(xid);
    // Windows that are gone or unmapped are left out.
    if (!box || Output("xwininfo -id " + std::to_string(xid)).find("IsViewable") == std::string::npos) continue;
    // n counts only the windows actually taken, so part files never share a name.
    fs::path part = home_ / ("window-" + std::to_string(n++) + ".png");
    if (Run("import -window " + std::to_string(xid) + " '" + part.string() + "' 2>/dev/null") != 0) continue;
    // -composite lays each picture at its window's absolute place; later windows in the stacking
    // list go over earlier ones.
    command += " '" + part.string() + "' -geometry +" + std::to_string(box->x) + "+" + std::to_string(box->y) +
               " -composite";
  }
  if (Run(command + " '" + file.string() + "'") != 0) throw std::runtime_error("no screenshot of the screen");
}

void TDesktop::Click(int x, int y, int button) const {
  // The click happens at the position the pointer was moved to; as the tests use them, button 1 is
  // the left button and 3 the right.
  Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
      std::to_string(button));
}

void TDesktop::Type(const std::string& text) const {
  // --delay 20 waits 20 ms between keystrokes.
  Run("xdotool type --delay 20 '" + text + "'");
}

void TDesktop::Key(const std::string& key) const { Run("xdotool key " + key); }

}  // namespace pelmora::test
