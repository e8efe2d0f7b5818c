// `pelmora browse [URL|FILE]`: a browsing session with the registered browser
// helpers in every window: on a desktop, Chromium windows with the GTK
// presenter; otherwise driven from a line console.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "host/BandCommands.h"
#include "host/BrowseConsole.h"
#include "host/CommandRegistry.h"
#include "host/ConsolePresenter.h"
#include "host/DefaultBrowser.h"
#ifdef PELMORA_DESKTOP
#include "host/DesktopWindows.h"
#else
namespace pelmora::gtk {
class TGtkPresenter {};
}  // namespace pelmora::gtk
#endif
#include "host/ElementSelector.h"
#include "host/ManagerStart.h"
#include "host/PageLoading.h"
#include "host/RegistryOption.h"
#include "host/WindowFactory.h"
#include "platform/com/RegistryFile.h"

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
};

constexpr const char* kConsoleHelp =
    "The session reads one command a line from standard input (or --script FILE): "
    "go URL|FILE, click ELEMENT, focus ELEMENT, type FIELD TEXT, submit FORM, "
    "action NAME [ENTRY] (click the band's button of that caption), answer ... (press a button, "
    "choose an item or type into a control of the dialog shown), show (the page's "
    "forms as `pelmora scan` prints them, then the dialogs and notices on screen; on the "
    "desktop each shown control's place), windows, window N, activate N, say TEXT, sleep MS, help, "
    "quit. Words with blanks go in "
    "double quotes.";

// Prints the text's lines, if any.
void PrintLines(TSessionOutput& out, std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty()) out.Line(text);
}

TConsolePresenter& PresenterOf(TSessionWindow& window) {
  return ConsolePresenterOf(window.Presenter());
}

void AddDialogCommands(TBrowseConsole& console, TBrowseSession& session) {
  console.AddCommand(
      "answer", "answer ACT",
      "act on the dialog shown: click CONTROL, type CONTROL \"TEXT\", choose CONTROL \"ITEM\", "
      "check CONTROL, dblclick CONTROL \"ITEM\", key Enter, close; or Yes, No, OK, Cancel for "
      "a message box",
      1, [&console, &session](const TBrowseConsole::Words&) {
        session.Run([act = console.RestOfLine()](TSessionWindow& window) {
          PresenterOf(window).Answer(act);
        });
      });
  console.AddShowPart([&session](TSessionOutput& out) {
    session.Run([&out](TSessionWindow& window) { PrintLines(out, PresenterOf(window).Dump()); });
  });
}

std::unique_ptr<forms::IPresenter> ConsolePresenterOf(TSessionOutput& output, int number) {
  return std::make_unique<TConsolePresenter>([&output, number](const std::string& text) {
    output.Line("window " + std::to_string(number) + ": " + text);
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

void Browse(const BrowseOptions& options, HostContext& context) {
  auto registry = com::LoadRegistry(SelectRegistry(options.registry));
  if (!options.socket.empty()) ::setenv("PELMORA_MANAGER_SOCKET", options.socket.c_str(), 1);
  if (options.callTimeout > 0)
    ::setenv("PELMORA_CALL_TIMEOUT", std::to_string(options.callTimeout).c_str(), 1);
  std::ifstream script;
  if (!options.script.empty()) {
    script.open(options.script);
    if (!script) throw CommandError("cannot open " + options.script);
  }
  std::u16string first = options.page.empty() ? u"" : PageAddress(options.page);
  auto manager =
      options.startManager ? TStartedManager::StartIfNone(options.passwordFile) : nullptr;
  TSessionOutput output(std::cout);
  TSessionKind kind = ChooseSession(options);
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
    }
  }
  if (!kind.gtk && options.presenter.empty())
    output.Line("No desktop to show windows on: browsing in the console session.");
  int failures = 0;
  {
    TEngineOptions engine;
    // A browser shows windows only where there is a display to show them on.
    engine.headless = options.headless || !HasDisplay();
    TBrowseSession session(
        MakeWindowFactory(kind.engine, engine),
        std::make_unique<THelperClasses>(registry), output, [&output, &gtkPresenter](int number) {
#ifdef PELMORA_DESKTOP
          if (gtkPresenter) return ShareGtkPresenter(*gtkPresenter);
#endif
          return ConsolePresenterOf(output, number);
        });
    TBrowseConsole console(session);
#ifdef PELMORA_DESKTOP
    std::unique_ptr<TDesktopWindows> desktop;
    if (gtkPresenter) {
      desktop = std::make_unique<TDesktopWindows>(
          *gtkPresenter, [&output](const std::string& line) { output.Line(line); });
      session.SetWindowOpened([&desktop](TSessionWindow& window) { desktop->Attach(window); });
      // Where the forms' controls are on the screen, for scripts that act as a user.
      console.AddShowPart(
          [&gtkPresenter](TSessionOutput& out) { PrintLines(out, gtkPresenter->Places()); });
    }
#endif
    if (!gtkPresenter) {
      session.SetUserWaits(&TConsolePresenter::WaitsBegun, &TConsolePresenter::AnyWaiting);
      AddDialogCommands(console, session);
    }
    AddBandCommands(console, session);
    session.OpenWindow(first);
    session.Run([](TSessionWindow& window) { window.WaitUntilIdle(); });
    failures = options.script.empty() ? console.Run(std::cin, false) : console.Run(script, true);
    session.SetWindowOpened(nullptr);
  }
  if (failures > 0) {
    output.Line(std::to_string(failures) + " command(s) failed");
    context.exitCode = 1;
  }
}

void Install(CLI::App& app, HostContext& context) {
  auto options = std::make_shared<BrowseOptions>();
  auto* command = app.add_subcommand(
      "browse", "Browse on the embedded browser with the registered helpers, from a line console");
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
                    "Chromium: no windows (so without a display anyway)");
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

const CommandRegistrar kBrowse{"browse", Install};

}  // namespace

}  // namespace pelmora::host
