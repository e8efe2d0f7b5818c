/*
 * Turns a command-line target into an address, loads it in a browser engine on a dedicated window
 * thread, and runs the caller's work on that thread only after the load passed every check.
 * NavigateError events are collected through a DWebBrowserEvents2 sink and printed as warnings
 * rather than failing. Engine failures, timeouts, load errors and empty pages become CommandError.
 * AddPageCommand wraps this for subcommands that take a page.
 */
#include "host/PageLoading.h"

#include <cstdio>
#include <filesystem>

#include "engines/native/PageFetcher.h"
#include "host/CommandRegistry.h"
#include "host/TerminalText.h"
#include "platform/com/WideText.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"
#include "platform/win/WindowThread.h"

namespace pelmora::host {

namespace {
// Upper bound on waiting for one page, its frames included, to go idle.
constexpr auto kLoadTimeout = std::chrono::seconds(120);
}  // namespace

std::u16string PageAddress(const std::string& target) {
  // Anything containing "://" or starting with "about:" is passed through unchecked as an address;
  // every other target is treated as a file name.
  if (target.find("://") != std::string::npos || target.rfind("about:", 0) == 0)
    return com::ToWide(target);
  std::error_code error;
  // Directories and missing paths are both rejected. The error_code overload keeps filesystem
  // errors from throwing.
  if (!std::filesystem::is_regular_file(target, error))
    throw CommandError("cannot open " + target + ": no such file");
  return native::FileUrlFromPath(target);
}

void WithLoadedPage(const std::string& target, EngineKind kind, const PageWork& work) {
  std::u16string address = PageAddress(target);
  win::TWindowThread window;
  // The engine, browser, event sink and work all live and run inside this call on the window
  // thread, so the work sees the page on the thread that owns it.
  window.Invoke([&] {
    std::unique_ptr<IBrowserEngine> engine;
    try {
      engine = MakeBrowserEngine(kind, window.Loop());
    } catch (const std::exception& error) {
      throw CommandError(error.what());
    }
    auto browser = engine->CreateBrowser();
    // What a frame or a refresh could not load is told, the page still works.
    std::vector<std::string> navigationErrors;
    auto events = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
    events->Route(dom::DISPID_NAVIGATEERROR, [&](std::span<com::Variant> args) {
      // The text at argument index 4 of each NavigateError is kept for the warnings printed later.
      navigationErrors.push_back(com::ToUtf8(args[4].asString()));
      return com::Variant();
    });
    // The sink is connected before Navigate so errors during the load are caught. It is
    // disconnected right after the wait, so navigations the work causes are not collected.
    events->Connect(com::ComPtr<com::IUnknown>(browser.get()));
    browser->Navigate(address);
    bool idle = engine->WaitUntilIdle(kLoadTimeout);
    events->Disconnect();
    // The checks run in this order: engine failure, timeout, the engine's load error, then a
    // missing document. Warnings are printed and the work runs only once all of them pass.
    if (auto failure = engine->Failure(); !failure.empty()) throw CommandError(failure);
    if (!idle) throw CommandError("cannot load " + target + ": timed out");
    if (auto error = engine->LoadError(browser); !error.empty())
      throw CommandError(com::ToUtf8(error));
    if (!browser->Document()) throw CommandError("cannot load " + target + ": nothing was shown");
    for (const auto& error : navigationErrors)
      std::fprintf(stderr, "pelmora: warning: %s\n", TerminalText(error).c_str());
    work(browser, *engine);
    // The engine is checked again because the work itself can leave a failure behind.
    if (auto failure = engine->Failure(); !failure.empty()) throw CommandError(failure);
  });
}

void AddEngineOption(CLI::App& command, EngineKind& engine) {
  command
      .add_option_function<std::string>(
          "--engine", [&engine](const std::string& name) { engine = *EngineKindFromName(name); },
          "Browser engine: native (default), chromium or firefox")
      ->check(CLI::IsMember({"native", "chromium", "firefox"}));
}

CLI::App* AddPageCommand(
    CLI::App& app, const std::string& name, const std::string& description,
    std::function<void(const std::string& page, EngineKind engine, bool json)> run) {
  auto* command = app.add_subcommand(name, description);
  // These values are shared between the parse-time bindings and the later callback. The defaults
  // are the native engine and no JSON.
  auto target = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  auto engine = std::make_shared<EngineKind>(EngineKind::Native);
  command->add_option("page", *target, "Address (http://, https://, file://) or file name")
      ->required();
  AddEngineOption(*command, *engine);
  command->add_flag("--json", *json, "Print JSON");
  command->callback([target, json, engine, run] { run(*target, *engine, *json); });
  // Returned so that callers can add flags of their own, as scan adds --reveal and --explain.
  return command;
}

}  // namespace pelmora::host
