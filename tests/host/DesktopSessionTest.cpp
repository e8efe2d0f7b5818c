// `pelmora browse` on a desktop, end to end: a private Xvfb with openbox,
// the demo site on loopback, a real manager, Chromium (or Firefox) with a
// window, the Pelmora Bar docked above it and the fill chooser shown. The test acts as
// a user would, with input events at the widgets' places, and reads the
// page's values through the session's engine (`show`).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "host/BrowseSessionFixture.h"
#include "presenters/gtk/Desktop.h"

extern char** environ;

namespace pelmora::test {
namespace {

using namespace std::chrono_literals;

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A program on the desktop whose output the test reads as it comes. A
// session the test drives gets its commands through a named pipe given as
// its --script (a session of windows reads no console from a pipe on its
// standard input); other programs get /dev/null as input.
class TChild {
 public:
  TChild(std::vector<std::string> args, const std::filesystem::path& output, bool script = false)
      : output_(output) {
    std::filesystem::path fifo = output.string() + ".script";
    if (script) {
      std::filesystem::remove(fifo);
      if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("no named pipe");
      args.insert(args.end(), {"--script", fifo.string()});
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + args[0]);
    // Opening blocks until the session opens its end.
    if (script) input_ = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  }
  ~TChild() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      // Give a session the time to close Chromium after its `quit`.
      for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(100ms);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status once the program ended within `limit`; nothing otherwise.
  std::optional<int> Ended(std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }
  pid_t Pid() const { return pid_; }
  void Send(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  std::string Output() const {
    std::ifstream in(output_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Waits until the output holds `text`; answers the output from `from` on.
  bool WaitFor(const std::string& text, std::chrono::seconds limit, std::size_t from = 0) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      std::string out = Output();
      if (out.size() > from && out.find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  int input_ = -1;
};

struct TGeometry : TWindowBox {
  bool disabled = false;
};

std::optional<TGeometry> Geometry(unsigned long xid) {
  auto box = TDesktop::WindowBox(xid);
  if (!box) return std::nullopt;
  return TGeometry{*box};
}

std::vector<unsigned long> Windows(const std::string& search) {
  std::vector<unsigned long> found;
  std::istringstream lines(TDesktop::Output("xdotool search " + search + " 2>/dev/null"));
  for (unsigned long xid; lines >> xid;) found.push_back(xid);
  return found;
}

class DesktopSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program :
         {"Xvfb", "openbox", "xdotool", "xwininfo", "xmessage", "chromium", "import", "wmctrl"})
      if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
    if (OnWayland() && !TDesktop::WaylandAvailable()) GTEST_SKIP() << "mutter or Xwayland is not installed";
    desktop_ = std::make_unique<TDesktop>(OnWayland());
  }
  // The desktop is a GNOME Wayland session rather than X11 with openbox.
  virtual bool OnWayland() const { return false; }

  // Runs the command and waits for the session to have done it.
  void Command(TChild& session, const std::string& command) {
    std::string mark = "done " + std::to_string(++marks_);
    std::size_t from = session.Output().size();
    session.Send(command);
    session.Send("say " + mark);
    ASSERT_TRUE(session.WaitFor(mark, 60s, from)) << command << "\n" << session.Output();
  }
  // The page's forms as the engine has them now.
  std::string Show(TChild& session) {
    std::size_t from = session.Output().size();
    Command(session, "show");
    return session.Output().substr(from);
  }
  bool FillChooserShown(TChild& session) {
    return PlaceOf(session, "PMDialog", "PMDialog").has_value();
  }
  template <class Check>
  bool Eventually(Check check, std::chrono::seconds limit = 15s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (check()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return check();
  }
  // Where the session shows the form's control on the screen, from the
  // places its `show` lists ("place FORM CONTROL X Y WIDTH HEIGHT").
  std::optional<TGeometry> PlaceOf(TChild& session, const std::string& form,
                                   const std::string& control) {
    std::istringstream lines(Show(session));
    std::string prefix = "place " + form + " " + control + " ";
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with(prefix)) continue;
      TGeometry g;
      std::istringstream fields(line.substr(prefix.size()));
      std::string state;
      fields >> g.x >> g.y >> g.width >> g.height >> state;
      g.disabled = state == "disabled";
      return g;
    }
    return std::nullopt;
  }
  // A click of the first button at the screen point, as a user's mouse does.
  void ClickAt(int x, int y) {
    desktop_->Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
  }
  void ClickInside(const TGeometry& place) {
    ClickAt(place.x + place.width / 2, place.y + place.height / 2);
  }

  std::filesystem::path WorkDirectory() {
    std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("pelmora-desktop-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    return work;
  }
  // Serves the demo site on loopback until the test ends; answers its address.
  std::string ServeDemoSite(const std::filesystem::path& work) {
    server_ = std::make_unique<TChild>(
        std::vector<std::string>{PELMORA_PROGRAM, "serve-dir",
                                 std::string(PELMORA_SOURCE_DIR) + "/data/demo/site",
                                 "--port-file", (work / "port").string()},
        work / "server.out");
    bool serving = Eventually(
        [&] {
          std::error_code missing;
          return std::filesystem::file_size(work / "port", missing) > 0 && !missing;
        },
        20s);
    EXPECT_TRUE(serving) << server_->Output();
    std::string port;
    std::ifstream(work / "port") >> port;
    return "http://127.0.0.1:" + port;
  }
  // The X window the session found its window `number` in.
  static unsigned long FoundWindow(const std::string& out, int number) {
    std::string mark = "window " + std::to_string(number) + " is on the desktop: X window ";
    auto at = out.find(mark);
    return at == std::string::npos ? 0 : std::stoul(out.substr(at + mark.size()));
  }

  std::unique_ptr<TDesktop> desktop_;
  std::unique_ptr<TChild> server_;
  int marks_ = 0;
};

// The same on each browser a desktop session runs on, on X11 and on a
// GNOME Wayland session ("wayland_chromium", "wayland_firefox").
class DesktopSessionOnBrowser : public DesktopSessionTest,
                                public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    if (Engine() == "firefox" && !Installed("firefox-esr"))
      GTEST_SKIP() << "firefox-esr is not installed";
    DesktopSessionTest::SetUp();
  }
  bool OnWayland() const override { return GetParam().starts_with("wayland_"); }
  std::string Engine() const { return OnWayland() ? GetParam().substr(8) : GetParam(); }
  // A screenshot's name: Chromium's on X11 as it always was, the others marked.
  std::string Shot(const std::string& name) const {
    std::string marked = name + (OnWayland() ? "-wayland" : "");
    return Engine() == "chromium" ? marked + ".png" : marked + "-" + Engine() + ".png";
  }
};

TEST_P(DesktopSessionOnBrowser, TheBarIsDockedAndTheUserFillsThePageFromTheChooser) {
  TBrowseSessionFixture fixture;
  std::filesystem::path work = WorkDirectory();
  std::string site = ServeDemoSite(work);
  fixture.StoreCard(site + "/login.html", site + "/welcome.html",
                    {{"user", "ada"},
                     {"password", "demo-password", "password"},
                     {"signin", "Sign in", "submit"}});
  fixture.StartManager();

  std::vector<std::string> args = {PELMORA_PROGRAM};
  for (const auto& arg : fixture.BrowseArguments("5")) args.push_back(arg);
  args.insert(args.end(), {"--presenter", "gtk", "--engine", Engine(), site + "/login.html"});
  TChild session(args, work / "session.out", true);
  ASSERT_TRUE(session.WaitFor("window 1 is on the desktop: X window ", 60s)) << session.Output();
  unsigned long browserWindow = FoundWindow(session.Output(), 1);

  // Room above the browser window for the bar; the bar follows the move
  // (Firefox starts maximized: it is made a plain window first).
  desktop_->Run("wmctrl -i -r " + std::to_string(browserWindow) +
                " -b remove,maximized_vert,maximized_horz");
  desktop_->Run("xdotool windowsize --sync " + std::to_string(browserWindow) + " 1000 600");
  desktop_->Run("xdotool windowmove --sync " + std::to_string(browserWindow) + " 120 120");
  unsigned long bar = 0;
  TGeometry browser;
  std::string bars;
  ASSERT_TRUE(Eventually([&] {
    // The window as the user sees it: Firefox has the window manager's
    // title bar, Chromium draws its own. The bar stands above it all.
    auto place = TDesktop::FrameBox(browserWindow);
    if (!place) return false;
    browser = TGeometry{*place};
    bars.clear();
    for (unsigned long xid : Windows("--onlyvisible --pid " + std::to_string(session.Pid()))) {
      auto g = Geometry(xid);
      bool aboveFrame = g && g->x == browser.x && g->y + g->height == browser.y;
      if (aboveFrame && g->height < 40) bar = xid;
      if (g && g->height < 40) bars += " " + std::to_string(g->x) + "," + std::to_string(g->y);
    }
    return bar != 0;
  })) << "no bar docked above the browser window at "
      << browser.x << "," << browser.y << "; low windows at" << bars;
  std::filesystem::path shots =
      std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" / "gtk" / "screenshots";
  desktop_->Screenshot(0, shots / Shot("pelmora-bar-docked"));

  // The stored card filled the page when it loaded.
  EXPECT_NE(Show(session).find(R"(name="user" value="ada")"), std::string::npos)
      << session.Output();
  // "Clear forms" (the band makes a button for each action, named by its
  // number).
  auto clear = PlaceOf(session, "DxIEToolBandForm", "ToolButton7");
  ASSERT_TRUE(clear) << session.Output();
  ClickInside(*clear);
  EXPECT_TRUE(Eventually([&] {
    return Show(session).find(R"(name="user" value="")") != std::string::npos;
  })) << session.Output();

  // "Fill form" opens the fill chooser (the page filled itself when it
  // loaded, so it was not offered then); its first card, then "Fill".
  auto fillForm = PlaceOf(session, "DxIEToolBandForm", "ToolButton3");
  ASSERT_TRUE(fillForm) << session.Output();
  ClickInside(*fillForm);
  ASSERT_TRUE(Eventually([&] { return FillChooserShown(session); })) << session.Output();
  auto cards = PlaceOf(session, "PMDialog", "FormSetListBox");
  auto fill = PlaceOf(session, "PMDialog", "BitBtn2");
  ASSERT_TRUE(cards && fill) << session.Output();
  ClickAt(cards->x + cards->width / 3, cards->y + 8);
  std::this_thread::sleep_for(500ms);
  desktop_->Screenshot(0, shots / Shot("fill-chooser-docked-session"));
  ClickInside(*fill);
  EXPECT_TRUE(Eventually([&] {
    return Show(session).find(R"(name="user" value="ada")") != std::string::npos;
  })) << session.Output();

  // "Fill" closed the chooser; "Fill form" opens it again.
  ClickInside(*fillForm);
  ASSERT_TRUE(Eventually([&] { return FillChooserShown(session); })) << session.Output();
  // Another window in front: the chooser hides; the browser again: it shows.
  TChild other({"xmessage", "-geometry", "+900+700", "elsewhere"}, work / "other.out");
  // xmessage names no process on its window: it is found by its class.
  std::vector<unsigned long> others;
  ASSERT_TRUE(Eventually([&] {
    others = Windows("--onlyvisible --class '^Xmessage$'");
    return !others.empty();
  })) << "xmessage shows no window";
  auto activate = [&](unsigned long xid) {
    desktop_->Run("xdotool windowactivate --sync " + std::to_string(xid));
  };
  activate(others.front());
  EXPECT_TRUE(Eventually([&] { return !FillChooserShown(session); }))
      << "the chooser stays while the browser window is not the active one";
  activate(browserWindow);
  EXPECT_TRUE(Eventually([&] { return FillChooserShown(session); }))
      << "the chooser comes back with its browser window";

  // The manager stops and the next "Fill form" finds it gone; activated
  // again, the bar asks the agent anew and disables its buttons.
  ASSERT_FALSE(PlaceOf(session, "DxIEToolBandForm", "ToolButton3")->disabled);
  kill(fixture.ManagerPid(), SIGTERM);
  waitpid(fixture.ManagerPid(), nullptr, 0);
  ClickInside(*fillForm);
  activate(others.front());
  activate(browserWindow);
  EXPECT_TRUE(Eventually([&] {
    auto place = PlaceOf(session, "DxIEToolBandForm", "ToolButton3");
    return place && place->disabled;
  })) << session.Output();
  desktop_->Screenshot(bar, shots / Shot("pelmora-bar-docked-disabled"));
  kill(other.Pid(), SIGTERM);  // it waits for its user to close it
  session.Send("quit");
  std::filesystem::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Browsers, DesktopSessionOnBrowser,
                         ::testing::Values("chromium", "firefox", "wayland_chromium", "wayland_firefox"),
                         [](const auto& info) { return info.param; });

// A session started from a menu (standard input at its end, no console)
// lives with its windows: a second `pelmora browse` opens its page there as
// a new window and ends, and closing the browser window ends the session,
// its helpers, bars and Chromium.
TEST_F(DesktopSessionTest, TheSessionLivesUntilItsWindowsAreClosed) {
  TBrowseSessionFixture fixture;
  std::filesystem::path work = WorkDirectory();
  std::string site = ServeDemoSite(work);
  fixture.StartManager();
  std::vector<std::string> args = {PELMORA_PROGRAM};
  for (const auto& arg : fixture.BrowseArguments("5")) args.push_back(arg);
  args.push_back("--temporary-profile");
  auto withPage = [&](const std::string& page) {
    auto all = args;
    all.push_back(site + page);
    return all;
  };
  TChild session(withPage("/login.html"), work / "session.out");
  ASSERT_TRUE(session.WaitFor("window 1 is on the desktop: X window ", 60s)) << session.Output();
  unsigned long chromium = FoundWindow(session.Output(), 1);
  // Its input ended long ago; it is still there.
  std::this_thread::sleep_for(2s);
  ASSERT_FALSE(session.Ended(0s).has_value()) << session.Output();

  TChild second(withPage("/help.html"), work / "second.out");
  EXPECT_EQ(second.Ended(30s), std::optional<int>(0)) << second.Output();
  EXPECT_NE(second.Output().find("The running session opened " + site + "/help.html"),
            std::string::npos)
      << second.Output();
  EXPECT_TRUE(session.WaitFor("window 2 opened: " + site + "/help.html", 30s)) << session.Output();
  std::filesystem::path shots =
      std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" / "gtk" / "screenshots";
  EXPECT_TRUE(session.WaitFor("window 2 is on the desktop", 30s)) << session.Output();
  std::this_thread::sleep_for(1s);
  desktop_->Screenshot(0, shots / "session-two-windows.png");

  // The user closes the browser window (both tabs are in it).
  desktop_->Run("wmctrl -i -c " + std::to_string(chromium));
  EXPECT_EQ(session.Ended(60s), std::optional<int>(0)) << session.Output();
  std::string out = session.Output();
  EXPECT_NE(out.find("window 1 closed"), std::string::npos) << out;
  EXPECT_NE(out.find("window 2 closed"), std::string::npos) << out;
  EXPECT_TRUE(Windows("--onlyvisible --name '^Pelmora Bar$'").empty()) << "a bar outlived its session";
  std::filesystem::remove_all(work);
}

// Started from a menu, with no terminal to print to, a session that cannot
// go on says why in a window; closed, the session ends with its one line.
TEST_F(DesktopSessionTest, AFailureStartedFromTheMenuIsShownInAWindow) {
  std::filesystem::path work = WorkDirectory();
  std::ofstream(work / "registry") << "not a registry\n";
  TChild session({PELMORA_PROGRAM, "browse", "--registry", (work / "registry").string()}, work / "failed.out");
  std::vector<unsigned long> shown;
  ASSERT_TRUE(Eventually([&] {
    shown = Windows("--onlyvisible --name '^Pelmora$'");
    return !shown.empty();
  })) << session.Output();
  std::this_thread::sleep_for(500ms);
  std::filesystem::path shots =
      std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" / "gtk" / "screenshots";
  desktop_->Screenshot(shown.front(), shots / "failure-window.png");
  EXPECT_FALSE(session.Ended(0s).has_value()) << "the session ended under its message";
  desktop_->Run("wmctrl -i -c " + std::to_string(shown.front()));
  EXPECT_EQ(session.Ended(30s), std::optional<int>(1)) << session.Output();
  EXPECT_NE(session.Output().find("pelmora: " + (work / "registry").string() + " line 1"), std::string::npos)
      << session.Output();
  std::filesystem::remove_all(work);
}

// SIGTERM (and SIGINT) end a desktop session cleanly, a dialog waiting or not.
TEST_F(DesktopSessionTest, ASignalEndsTheSessionAndADialogWaitingInIt) {
  TBrowseSessionFixture fixture;
  std::filesystem::path work = WorkDirectory();
  std::string site = ServeDemoSite(work);
  fixture.StartManager();
  std::vector<std::string> args = {PELMORA_PROGRAM};
  for (const auto& arg : fixture.BrowseArguments("5")) args.push_back(arg);
  args.insert(args.end(), {"--temporary-profile", site + "/login.html"});
  TChild session(args, work / "session.out", true);
  ASSERT_TRUE(session.WaitFor("window 1 is on the desktop", 60s)) << session.Output();
  Command(session, "action Options");
  ASSERT_TRUE(session.WaitFor("waits for an answer", 30s)) << session.Output();
  kill(session.Pid(), SIGTERM);
  EXPECT_EQ(session.Ended(60s), std::optional<int>(0)) << session.Output();
  std::string out = session.Output();
  EXPECT_NE(out.find("ending the session (terminated)"), std::string::npos) << out;
  EXPECT_NE(out.find("closed: Cancel"), std::string::npos) << out;
  std::filesystem::remove_all(work);
}

bool Intersect(const TWindowBox& a, const TWindowBox& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

TEST_P(DesktopSessionOnBrowser, TheBarCoversNothingOfAWindowAtTheTopOrMaximized) {
  TBrowseSessionFixture fixture;
  fixture.StartManager();
  std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("pelmora-desktop-bar-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  std::vector<std::string> args = {PELMORA_PROGRAM};
  for (const auto& arg : fixture.BrowseArguments("5")) args.push_back(arg);
  args.insert(args.end(), {"--presenter", "gtk", "--engine", Engine(),
                           std::string(PELMORA_SOURCE_DIR) + "/data/demo/site/login.html"});
  TChild session(args, work / "session.out", true);
  ASSERT_TRUE(session.WaitFor("window 1 is on the desktop: X window ", 60s)) << session.Output();
  unsigned long browserWindow = FoundWindow(session.Output(), 1);
  std::string where;
  // The bar and the browser window as the user sees it (the window
  // manager's title bar included) side by side, the bar within the screen.
  auto clear = [&](bool maximized) {
    auto browser = TDesktop::FrameBox(browserWindow);
    auto bars = Windows("--onlyvisible --name '^Pelmora Bar$'");
    if (!browser || bars.size() != 1) return false;
    auto bar = Geometry(bars.front());
    if (!bar) return false;
    where = "browser " + std::to_string(browser->x) + "," + std::to_string(browser->y) + " " +
            std::to_string(browser->width) + "x" + std::to_string(browser->height) + ", bar " +
            std::to_string(bar->x) + "," + std::to_string(bar->y) + " " +
            std::to_string(bar->width) + "x" + std::to_string(bar->height);
    return bar->y >= 0 && !Intersect(*bar, *browser) && bar->y + bar->height == browser->y &&
           (!maximized || browser->width == 1280);
  };
  std::filesystem::path shots =
      std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" / "gtk" / "screenshots";

  // At the screen's top edge: the browser window is moved down for the bar
  // (Firefox starts maximized: it is made a plain window first).
  desktop_->Run("wmctrl -i -r " + std::to_string(browserWindow) +
                " -b remove,maximized_vert,maximized_horz");
  desktop_->Run("xdotool windowsize --sync " + std::to_string(browserWindow) + " 1000 600");
  desktop_->Run("xdotool windowmove --sync " + std::to_string(browserWindow) + " 100 0");
  EXPECT_TRUE(Eventually([&] { return clear(false); }, 20s)) << where << "\n" << session.Output();
  desktop_->Screenshot(0, shots / Shot("pelmora-bar-browser-at-top"));

  // Maximized: the bar takes a strip the window manager keeps free.
  ASSERT_EQ(desktop_->Run("wmctrl -i -r " + std::to_string(browserWindow) +
                          " -b add,maximized_vert,maximized_horz"),
            0);
  EXPECT_TRUE(Eventually([&] { return clear(true); }, 20s)) << where << "\n" << session.Output();
  desktop_->Screenshot(0, shots / Shot("pelmora-bar-browser-maximized"));
  session.Send("quit");
  std::filesystem::remove_all(work);
}

TEST_P(DesktopSessionOnBrowser, TabsOfOneWindowShowOneBarThatFollowsTheTabInFront) {
  if (Engine() != "chromium") GTEST_SKIP() << "a page's new window is a tab of its window on Chromium";
  TBrowseSessionFixture fixture;
  fixture.StartManager();
  std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("pelmora-desktop-tabs-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  std::vector<std::string> args = {PELMORA_PROGRAM};
  for (const auto& arg : fixture.BrowseArguments("5")) args.push_back(arg);
  args.insert(args.end(), {"--presenter", "gtk", "--engine", "chromium",
                           TBrowseSessionFixture::Page("opener.html")});
  TChild session(args, work / "session.out", true);
  ASSERT_TRUE(session.WaitFor("window 1 is on the desktop: X window ", 60s)) << session.Output();
  std::string out = session.Output();
  unsigned long chromium =
      std::stoul(out.substr(out.find("X window ") + std::string("X window ").size()));
  auto bars = [] { return Windows("--onlyvisible --name '^Pelmora Bar$'"); };
  ASSERT_TRUE(Eventually([&] { return bars().size() == 1; })) << session.Output();
  unsigned long first = bars().front();

  // The link opens a second session window: a tab of the same browser window.
  Command(session, "click #open");
  ASSERT_TRUE(session.WaitFor("window 2 is on the desktop: X window " + std::to_string(chromium),
                              60s))
      << session.Output();
  unsigned long second = 0;
  EXPECT_TRUE(Eventually([&] {
    auto shown = bars();
    if (shown.size() != 1 || shown.front() == first) return false;
    second = shown.front();
    return true;
  })) << "one bar, the new tab's, is expected";

  // Back to the tab before: its bar comes back, the other goes.
  desktop_->Run("xdotool windowactivate --sync " + std::to_string(chromium) + " key ctrl+Page_Up");
  EXPECT_TRUE(Eventually([&] {
    auto shown = bars();
    return shown.size() == 1 && shown.front() == first;
  })) << "the first tab's bar is expected back";
  std::filesystem::path shots =
      std::filesystem::path(PELMORA_BINARY_DIR) / "tests" / "presenters" / "gtk" / "screenshots";
  desktop_->Screenshot(0, shots / Shot("pelmora-bar-two-tabs"));
  session.Send("quit");
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace pelmora::test
