// `pelmora browse [URL|FILE]`: a browsing session with the registered browser
// helpers in every window: on a desktop, windows of the default browser
// (Firefox or Chromium) with the GTK presenter; otherwise driven from a line
// console.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "common/VaultPath.h"
#include "host/BandCommands.h"
#include "host/BrowseConsole.h"
#include "host/CommandRegistry.h"
#include "host/DefaultBrowser.h"
#ifdef PELMORA_DESKTOP
#include "host/DesktopWindows.h"
#include "presenters/gtk/GtkPresenter.h"
#include "presenters/gtk/PasswordWindow.h"
#else
namespace pelmora::gtk {
class TGtkPresenter {};
}  // namespace pelmora::gtk
#endif
#include "host/ElementSelector.h"
#include "host/FailureText.h"
#include "host/HelperModules.h"
#include "host/ManagerStart.h"
#include "host/ModuleRegistration.h"
#include "host/PageLoading.h"
#include "host/RegistryOption.h"
#include "host/SessionEvents.h"
#include "host/SessionHandoff.h"
#include "host/SessionPresenter.h"
#include "host/WaylandSession.h"
#include "host/WindowFactory.h"
#include "platform/com/RegistryFile.h"
#include "platform/com/WideText.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::host {

namespace {

struct BrowseOptions {
  std::string page;
  std::string script;
  std::string registry;
  std::string socket;
  std::string passwordFile;
  double callTimeout = 0;
  bool startManager = false;
  std::string presenter;  // gtk, console; empty: gtk with a display
  std::string engine;     // native, chromium, firefox; empty: the desktop's default browser
  bool headless = false;
  std::string profile;
  bool temporaryProfile = false;
};

constexpr const char* kConsoleHelp =
    "A session of windows on the desktop lives until its last window is closed, `quit`, "
    "SIGINT or SIGTERM; a second `pelmora browse URL` opens URL in it. The console reads one "
    "command a line from --script FILE, else from a terminal (a session without such windows "
    "reads standard input and ends at its end): "
    "go URL|FILE, click ELEMENT, focus ELEMENT, type FIELD TEXT, submit FORM, "
    "action NAME [ENTRY] (click the band's button of that caption), answer ... (press a button, "
    "choose an item or type into a control of the dialog shown), show (the page's "
    "forms as `pelmora scan` prints them, then the dialogs and notices on screen; on the "
    "desktop each shown control's place), windows, window N, activate N, close [N], say TEXT, "
    "sleep MS, help, quit. Words with blanks go in "
    "double quotes.";

// Prints the text's lines, if any.
void PrintLines(TSessionOutput& out, std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty()) out.Line(text);
}

void AddDialogCommands(TBrowseConsole& console, TBrowseSession& session) {
  console.AddCommand(
      "answer", "answer ACT",
      "act on the dialog shown: click CONTROL, type CONTROL \"TEXT\", choose CONTROL \"ITEM\", "
      "check CONTROL, dblclick CONTROL \"ITEM\", key Enter, close; or Yes, No, OK, Cancel for "
      "a message box",
      1, [&console, &session](const TBrowseConsole::Words&) {
        session.Run([act = console.RestOfLine()](TSessionWindow& window) {
          window.Presenter().Answer(act);
        });
      });
  console.AddShowPart([&session](TSessionOutput& out) {
    session.Run([&out](TSessionWindow& window) { PrintLines(out, window.Presenter().Dump()); });
  });
}

// What the session runs on: the presenter and engine asked for, else the
// desktop when there is a display, else the console session.
struct TSessionKind {
  bool gtk = false;
  EngineKind engine = EngineKind::Native;
};

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

TSessionKind ChooseSession(const BrowseOptions& options) {
  bool desktop = HasDisplay();
  EngineKind engine = EngineKind::Native;
  if (!options.engine.empty())
    engine = *EngineKindFromName(options.engine);
  else if (desktop)
    engine = DesktopDefaultEngine();
  return {options.presenter.empty() ? desktop : options.presenter == "gtk", engine};
}

// The console's input: the script, else a terminal. A session of windows
// the user can close has no console otherwise (started from a menu or in
// the background); a session of none reads its standard input.
std::shared_ptr<std::istream> ConsoleInput(const BrowseOptions& options, bool windowed) {
  if (!options.script.empty()) {
    auto script = std::make_shared<std::ifstream>(options.script);
    if (!*script) throw CommandError("cannot open " + options.script);
    return script;
  }
  if (windowed && !::isatty(STDIN_FILENO)) return nullptr;
  return std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {});
}

// The desktop's master password dialog, when the session has a desktop.
TStartedManager::AskPassword DesktopAsk(std::unique_ptr<gtk::TGtkPresenter>& presenter) {
#ifdef PELMORA_DESKTOP
  if (presenter)
    return [&presenter](bool newVault) {
      gtk::TPasswordQuestion question;
      question.Title = newVault ? "Pelmora: a new vault" : "Pelmora: unlock the vault";
      question.Text = newVault ? "There is no vault yet at " + DefaultVaultPath() +
                                     ". Pelmora keeps your form data in it, encrypted with a "
                                     "master password: choose one."
                               : "Type the master password of your vault.";
      question.Twice = newVault;
      return gtk::AskPassword(*presenter, question);
    };
#endif
  (void)presenter;
  return nullptr;
}

// Takes the session's events until it ends: `quit`, a signal, the end of
// the console's input when no window can be closed by the user, or the
// last window closed by the user.
void RunSession(TBrowseSession& session, TBrowseConsole& console, TSessionEvents& events,
                bool windowed, bool echo) {
  for (;;) {
    TSessionEvent event = events.Next();
    switch (event.kind) {
      case TSessionEvent::Kind::Line:
        if (!console.RunLine(event.text, echo)) return;
        break;
      case TSessionEvent::Kind::InputEnded:
        if (!windowed) return;
        break;
      case TSessionEvent::Kind::WindowClosed:
        session.CloseWindow(event.number);
        session.Output().Line("window " + std::to_string(event.number) + " closed");
        if (session.WindowNumbers().empty()) return;
        break;
      case TSessionEvent::Kind::OpenPage:
        session.OpenWindow(com::ToWide(event.text));
        break;
      case TSessionEvent::Kind::Signal:
        session.Output().Line(std::string("ending the session (") +
                              (event.number == SIGINT ? "interrupted" : "terminated") + ")");
        return;
    }
  }
}

// A browser registers its own helper when it is installed; a user who
// starts Pelmora from the menu never ran `pelmora register`: the first
// session registers this program's own module, as that command would.
com::RegistryTree LoadRegistryWithHelper(const std::string& file) {
  std::filesystem::path path = SelectRegistry(file);
  auto registry = com::LoadRegistry(path);
  if (THelperClasses::Listed(registry)) return registry;
  std::cout << RunRegistration(path, DefaultModulePath(), "registered", "DllRegisterServer") << std::endl;
  return com::LoadRegistry(path);
}

// A session started from the desktop's menu has no terminal to say why it
// could not go on: the reason is shown in a window as well.
void ShowFailureOnDesktop(const std::string& reason) {
#ifdef PELMORA_DESKTOP
  try {
    // The main thread's own loop, unless the session left one there.
    std::unique_ptr<win::TMessageLoop> loop;
    if (!win::TMessageLoop::Current()) loop = std::make_unique<win::TMessageLoop>();
    gtk::TGtkPresenter presenter;
    forms::TMessageBoxRequest request;
    request.Caption = u"Pelmora";
    request.Text = com::ToWide("Pelmora could not go on: " + reason);
    request.Type = forms::TMsgDlgType::mtError;
    presenter.MessageBox(request);
  } catch (const std::exception&) {
    // No window could be shown either: the line on standard error stays.
  }
#else
  (void)reason;
#endif
}

void BrowseFrom(const BrowseOptions& options, HostContext& context);

void Browse(const BrowseOptions& options, HostContext& context) {
  bool fromMenu = options.script.empty() && options.presenter != "console" && (HasDisplay() || OnWayland()) &&
                  !::isatty(STDIN_FILENO) && !::isatty(STDERR_FILENO);
  try {
    BrowseFrom(options, context);
  } catch (const std::exception& error) {
    if (fromMenu) ShowFailureOnDesktop(FailureText(error));
    throw;
  }
}

void BrowseFrom(const BrowseOptions& options, HostContext& context) {
  auto registry = LoadRegistryWithHelper(options.registry);
  if (!options.socket.empty()) ::setenv("PELMORA_MANAGER_SOCKET", options.socket.c_str(), 1);
  if (options.callTimeout > 0)
    ::setenv("PELMORA_CALL_TIMEOUT", std::to_string(options.callTimeout).c_str(), 1);
  std::string first = options.page.empty() ? "" : com::ToUtf8(PageAddress(options.page));
  // Windows for a user (not a console session, not a headless browser).
  bool forUser = options.presenter != "console" && !options.headless;
  std::string wayland = forUser ? KeepToXwayland() : std::string();
  if (!wayland.empty()) std::cout << wayland << std::endl;
  TSessionKind kind = ChooseSession(options);
  // Windows on the desktop that the user closes: the session lives with them.
  bool windowed = kind.engine != EngineKind::Native && !options.headless && HasDisplay();
  if (windowed && options.script.empty() && HandToRunningSession(first)) {
    std::cout << "The running session opened " << (first.empty() ? "a new window" : first)
              << "." << std::endl;
    return;
  }
  auto events = std::make_shared<TSessionEvents>();
  TakeSignals(events);
  TSessionOutput output(std::cout);
  std::unique_ptr<gtk::TGtkPresenter> gtkPresenter;
  if (kind.gtk) {
    try {
#ifdef PELMORA_DESKTOP
      gtkPresenter = std::make_unique<gtk::TGtkPresenter>();
#else
      throw CommandError("this pelmora was built without the desktop (GTK 4)");
#endif
    } catch (const std::exception& error) {
      if (!options.presenter.empty()) throw CommandError(error.what());
      kind.gtk = false;
      if (options.engine.empty()) kind.engine = EngineKind::Native;
      windowed = false;
    }
  }
  if (!kind.gtk && options.presenter.empty())
    output.Line("No desktop to show windows on: browsing in the console session.");
  auto input = ConsoleInput(options, windowed);
  auto manager = options.startManager
                     ? TStartedManager::StartIfNone(options.passwordFile, DesktopAsk(gtkPresenter))
                     : nullptr;
  int failures = 0;
  {
    TEngineOptions engine;
    // A browser shows windows only where there is a display to show them on.
    engine.headless = options.headless || !HasDisplay();
    engine.profile = options.profile;
    engine.temporaryProfile = options.temporaryProfile;
    TBrowseSession session(
        MakeWindowFactory(kind.engine, engine),
        std::make_unique<THelperClasses>(registry), output, [&output, &gtkPresenter](int number) {
          std::unique_ptr<ISessionDisplay> display;
#ifdef PELMORA_DESKTOP
          if (gtkPresenter) display = ShareGtkPresenter(*gtkPresenter);
#endif
          return std::make_unique<TSessionPresenter>(
              [&output, number](const std::string& text) {
                output.Line("window " + std::to_string(number) + ": " + text);
              },
              std::move(display));
        });
    session.SetWindowClosedByUser([events](int number) {
      events->Push({TSessionEvent::Kind::WindowClosed, {}, number});
    });
    TBrowseConsole console(session);
#ifdef PELMORA_DESKTOP
    std::unique_ptr<TDesktopWindows> desktop;
    if (gtkPresenter) {
      desktop = std::make_unique<TDesktopWindows>(
          *gtkPresenter, [&output](const std::string& line) { output.Line(line); });
      session.SetWindowOpened([&desktop](TSessionWindow& window) { desktop->Attach(window); });
      session.SetWindowClosing([&desktop](TSessionWindow& window) { desktop->Detach(window); });
      // Where the forms' controls are on the screen, for scripts that act as a user.
      console.AddShowPart(
          [&gtkPresenter](TSessionOutput& out) { PrintLines(out, gtkPresenter->Places()); });
    }
#endif
    AddDialogCommands(console, session);
    AddBandCommands(console, session);
    std::unique_ptr<TSessionListener> listener;
    if (windowed) {
      try {
        listener = std::make_unique<TSessionListener>([events](const std::string& page) {
          events->Push({TSessionEvent::Kind::OpenPage, page, 0});
        });
      } catch (const std::exception& error) {
        output.Line("Pages of a second `pelmora browse` open in their own session: " +
                    std::string(error.what()));
      }
    }
    session.OpenWindow(com::ToWide(first));
    session.Run([](TSessionWindow& window) { window.WaitUntilIdle(); });
    if (input) ReadLines(events, input);
    RunSession(session, console, *events, windowed, !options.script.empty());
    listener.reset();
    session.SetWindowOpened(nullptr);
    session.CloseAll();
    session.SetWindowClosing(nullptr);
    failures = console.Failures();
  }
  if (failures > 0) {
    output.Line(std::to_string(failures) + " command(s) failed");
    context.exitCode = 1;
  }
}

void InstallBrowseCommand(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<BrowseOptions>();
  auto* command = app.add_subcommand(
      "browse",
      "Browse with the registered helpers: Firefox or Chromium windows with the Pelmora Bar on a "
      "desktop, "
      "else the embedded browser driven from a line console");
  command->add_option("page", options->page, "First page: address or file name");
  command->add_option("--script", options->script, "Read the console's commands from FILE");
  AddRegistryOption(*command, options->registry);
  command->add_option(
      "--socket", options->socket,
      "Manager socket ($PELMORA_MANAGER_SOCKET, else under $XDG_RUNTIME_DIR/pelmora)");
  command
      ->add_option("--presenter", options->presenter,
                   "gtk (windows on the desktop) or console (dialogs answered from the "
                   "console); default gtk when there is a display")
      ->check(CLI::IsMember({"gtk", "console"}));
  command
      ->add_option("--engine", options->engine,
                   "chromium or firefox (a browser window per tab) or native (the embedded "
                   "browser); default with a display: the desktop's default browser when it "
                   "is Firefox or Chromium, else chromium")
      ->check(CLI::IsMember({"native", "chromium", "firefox"}));
  command->add_flag("--headless", options->headless,
                    "Chromium or Firefox: no windows (so without a display anyway)");
  auto* profile = command->add_option(
      "--profile", options->profile,
      "Chromium or Firefox: its profile directory (default with windows: "
      "$XDG_DATA_HOME/pelmora/chromium or firefox; headless: a temporary one)");
  command
      ->add_flag("--temporary-profile", options->temporaryProfile,
                 "Chromium or Firefox: a throw-away profile, removed at the end")
      ->excludes(profile);
  command->add_flag("--manager-start", options->startManager,
                    "Start a manager on the default vault when none runs (it asks for the master "
                    "password), and stop it at the end");
  command->add_option("--password-file", options->passwordFile,
                      "With --manager-start: read the master password from FILE");
  command->add_option("--call-timeout", options->callTimeout,
                      "Seconds a window waits for the manager's answer ($PELMORA_CALL_TIMEOUT, "
                      "default 10)");
  command->footer(std::string(kConsoleHelp) + "\n" + kSelectorHelp + ".");
  command->callback([options, &context] { Browse(*options, context); });
}

const CommandRegistrar kBrowse{"browse", InstallBrowseCommand};

}  // namespace

}  // namespace pelmora::host
