// Starting `pelmora browse URL` on a desktop until the page is filled from
// the vault and the Pelmora Bar is docked above the browser window, as a
// ratio to the browser alone (Chromium or Firefox, started the same way,
// with a window) opening the same page until it has loaded and its window
// is shown, measured in the same run: goal at most 1.5. Both run on a
// private Xvfb with openbox, and on a GNOME Wayland session (mutter,
// headless, with Xwayland), the page served on loopback; reported skipped
// where the desktop tools or the browser are missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engines/chromium/Chromium.h"
#include "engines/chromium/ChromiumProcess.h"
#include "engines/chromium/Targets.h"
#include "engines/firefox/Firefox.h"
#include "host/BrowseSessionFixture.h"
#include "presenters/gtk/Desktop.h"

extern char** environ;

namespace {

using namespace pelmora;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kLimit = 90s;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A program whose standard input we write and whose output we read.
class TProgram {
 public:
  TProgram(std::vector<std::string> args, const fs::path& output) : output_(output) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    input_ = ends[1];
    if (failed) throw std::runtime_error("cannot start " + args[0]);
  }
  ~TProgram() {
    Send("quit");
    close(input_);
    for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(50ms);
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Send(const std::string& line) {
    std::string text = line + "\n";
    if (write(input_, text.data(), text.size()) < 0) {
      // Gone already: its output says why.
    }
  }
  std::string Output() const {
    std::ifstream in(output_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
  int input_ = -1;
};

// The bar's window stands right above the browser window as the user sees
// it, within the screen.
bool BarDocked(unsigned long browserXid) {
  std::istringstream found(
      test::TDesktop::Output("xdotool search --onlyvisible --name '^Pelmora Bar$' 2>/dev/null"));
  unsigned long barXid = 0;
  if (!(found >> barXid)) return false;
  auto bar = test::TDesktop::WindowBox(barXid);
  auto browser = test::TDesktop::FrameBox(browserXid);  // with the title bar the window manager draws
  return bar && browser && bar->y >= 0 && bar->x == browser->x &&
         bar->y + bar->height == browser->y;
}

struct TStartup {
  std::unique_ptr<test::TDesktop> desktop;
  std::unique_ptr<test::TBrowseSessionFixture> fixture;
  std::unique_ptr<TProgram> server;
  fs::path work;
  std::string page;
  std::string skipped;
};

// The page, the manager and the desktop, made once; the desktop again when
// the benchmark asks for the other kind.
TStartup& Shared(bool wayland) {
  static bool onWayland = false;
  static TStartup shared = [] {
    TStartup made;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo"})
      if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0)
        made.skipped = std::string("skipped: ") + tool + " is not installed";
    if (!chromium::ChromiumAvailable()) made.skipped = "skipped: Chromium is not installed";
    if (!made.skipped.empty()) return made;
    made.desktop = std::make_unique<test::TDesktop>();
    made.work = fs::temp_directory_path() / ("pelmora-startup-" + std::to_string(getpid()));
    fs::create_directories(made.work);
    made.server = std::make_unique<TProgram>(
        std::vector<std::string>{PELMORA_PROGRAM, "serve-dir",
                                 std::string(PELMORA_SOURCE_DIR) + "/data/demo/site", "--port-file",
                                 (made.work / "port").string()},
        made.work / "server.out");
    auto end = Clock::now() + 20s;
    std::string port;
    while (port.empty() && Clock::now() < end) {
      std::this_thread::sleep_for(50ms);
      std::ifstream(made.work / "port") >> port;
    }
    if (port.empty()) throw std::runtime_error("the page server did not start");
    std::string site = "http://127.0.0.1:" + port;
    made.page = site + "/login.html";
    made.fixture = std::make_unique<test::TBrowseSessionFixture>();
    made.fixture->StoreCard(made.page, site + "/welcome.html",
                            {{"user", "ada"},
                             {"password", "demo-password", "password"},
                             {"signin", "Sign in", "submit"}});
    made.fixture->StartManager();
    return made;
  }();
  if (shared.skipped.empty() && wayland != onWayland) {
    shared.desktop.reset();
    shared.desktop = std::make_unique<test::TDesktop>(wayland);
    onWayland = wayland;
  }
  return shared;
}

// Firefox alone: started with a window as the session starts it, the page
// opened in its first tab, until the page has loaded and (on X11) the
// window is shown. On Wayland it is a Wayland window of its own.
double FirefoxAlone(const std::string& page, const fs::path& profile, bool wayland) {
  auto start = Clock::now();
  firefox::TLaunchOptions options;
  options.headless = false;
  options.profileDirectory = profile;
  auto firefox = firefox::TFirefox::Launch(options);
  auto tree = firefox->Connection().Call("browsingContext.getTree", nlohmann::json::object());
  std::string tab = tree["contexts"].at(0)["context"];
  firefox->Connection().Call("browsingContext.navigate", {{"context", tab}, {"url", page}, {"wait", "complete"}});
  auto end = start + kLimit;
  while (!wayland && test::TDesktop::Output("xdotool search --onlyvisible --pid " +
                                            std::to_string(firefox->Process().Pid()) + " 2>/dev/null")
                         .empty()) {
    if (Clock::now() > end) throw std::runtime_error("Firefox did not show the page");
    std::this_thread::sleep_for(20ms);
  }
  return SecondsSince(start);
}

// Chromium alone: started with a window as the session starts it, the page
// opened in a tab, until the page has loaded and the window is shown.
double ChromiumAlone(const std::string& page, const fs::path& profile) {
  auto start = Clock::now();
  chromium::TLaunchOptions options;
  options.headless = false;
  options.profileDirectory = profile;
  options.extraArguments = {"--ozone-platform=x11"};
  auto chromium = chromium::TChromium::Launch(options);
  auto target = chromium::OpenPage(chromium->Connection(), page);
  auto end = start + kLimit;
  for (;;) {
    auto state = chromium->Connection().Call(
        "Runtime.evaluate", {{"expression", "document.readyState"}, {"returnByValue", true}},
        target.sessionId);
    bool loaded = state["result"].value("value", std::string()) == "complete";
    bool shown = !test::TDesktop::Output("xdotool search --onlyvisible --pid " +
                                         std::to_string(chromium->Process().Pid()) + " 2>/dev/null")
                      .empty();
    if (loaded && shown) break;
    if (Clock::now() > end) throw std::runtime_error("Chromium did not show the page");
    std::this_thread::sleep_for(20ms);
  }
  return SecondsSince(start);
}

// The session: from its start until the page is filled and the bar docked.
double PelmoraBrowse(TStartup& shared, const std::string& engine) {
  auto start = Clock::now();
  std::vector<std::string> args = {PELMORA_PROGRAM};
  for (const auto& arg : shared.fixture->BrowseArguments("5")) args.push_back(arg);
  // The console reads what we send: a session of windows reads a script only.
  args.insert(args.end(), {"--presenter", "gtk", "--engine", engine, "--script", "/dev/stdin", shared.page});
  TProgram session(args, shared.work / "session.out");
  auto end = start + kLimit;
  unsigned long browser = 0;
  bool filled = false;
  std::size_t read = 0;
  for (;;) {
    std::string out = session.Output();
    if (!browser) {
      auto at = out.find("is on the desktop: X window ");
      if (at != std::string::npos)
        browser = std::stoul(out.substr(at + std::string("is on the desktop: X window ").size()));
    }
    if (!filled && out.find(R"(name="user" value="ada")", read) != std::string::npos) filled = true;
    if (filled && browser && BarDocked(browser)) break;
    if (Clock::now() > end) throw std::runtime_error("the session did not get there:\n" + out);
    if (!filled) {
      read = out.size();
      session.Send("show");
    }
    std::this_thread::sleep_for(20ms);
  }
  return SecondsSince(start);
}

// Arguments: the browser (0 Chromium, 1 Firefox) and the desktop (0 X11
// with openbox, 1 a GNOME Wayland session).
void BM_DesktopStartup(benchmark::State& state) {
  bool onFirefox = state.range(0) == 1, wayland = state.range(1) == 1;
  if (onFirefox && !firefox::FirefoxAvailable()) return state.SkipWithError("skipped: Firefox is not installed");
  if (wayland && !test::TDesktop::WaylandAvailable()) return state.SkipWithError("skipped: mutter or Xwayland is not installed");
  double pelmora = 0, alone = 0;
  try {
    TStartup& shared = Shared(wayland);
    if (!shared.skipped.empty()) return state.SkipWithError(shared.skipped.c_str());
    for (auto _ : state) {
      double seconds = PelmoraBrowse(shared, onFirefox ? "firefox" : "chromium");
      state.SetIterationTime(seconds);
      pelmora += seconds;
      alone += onFirefox ? FirefoxAlone(shared.page, shared.work / "firefox-alone", wayland)
                       : ChromiumAlone(shared.page, shared.work / "chromium-alone");
    }
  } catch (const std::exception& error) {
    return state.SkipWithError(error.what());
  }
  state.counters["browser_alone_s"] = alone / static_cast<double>(state.iterations());
  state.counters["ratio_to_browser_alone"] = pelmora / alone;
}
BENCHMARK(BM_DesktopStartup)
    ->ArgNames({"firefox", "wayland"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
