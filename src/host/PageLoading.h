#pragma once
// Loads a page given on the command line (an address or a file name) in a
// browser engine, on a window thread of its own, and runs the work on that
// thread once the page and its frames have loaded.
#include <functional>
#include <string>

#include "host/CommandRegistry.h"
#include "host/engine/BrowserEngine.h"
#include "platform/dom/Browser.h"

namespace pelmora::host {

// The address of a page named on the command line: an address with a scheme
// as it is, an existing file as its file:// address. Throws CommandError for
// a file that does not exist.
std::u16string PageAddress(const std::string& target);

using PageWork =
    std::function<void(const com::ComPtr<dom::IWebBrowser2>& browser, IBrowserEngine& engine)>;

// Throws CommandError with a one-line reason when the page cannot be loaded
// or the engine cannot start.
void WithLoadedPage(const std::string& target, EngineKind engine, const PageWork& work);

// Adds `--engine native|chromium|firefox` (default native) to a command.
void AddEngineOption(CLI::App& command, EngineKind& engine);

// Adds a subcommand that takes a page, --engine and an optional --json flag;
// answers it, for options of its own.
CLI::App* AddPageCommand(CLI::App& app, const std::string& name, const std::string& description,
                    std::function<void(const std::string& page, EngineKind engine, bool json)> run);

}  // namespace pelmora::host
