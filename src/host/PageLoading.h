#pragma once
// Loads a page given on the command line (an address or a file name) in the
// embedded browser, on a window thread of its own, and runs the work on that
// thread once the page and its frames have loaded.
#include <functional>
#include <string>

#include "host/CommandRegistry.h"
#include "platform/dom/Browser.h"

namespace pelmora::host {

// The address of a page named on the command line: an address with a scheme
// as it is, an existing file as its file:// address. Throws CommandError for
// a file that does not exist.
std::u16string PageAddress(const std::string& target);

// Throws CommandError with a one-line reason when the page cannot be loaded.
void WithLoadedPage(const std::string& target,
                    const std::function<void(const com::ComPtr<dom::IWebBrowser2>& browser)>& work);

// Adds a subcommand that takes a page and an optional --json flag.
void AddPageCommand(CLI::App& app, const std::string& name, const std::string& description,
                    std::function<void(const std::string& page, bool json)> run);

}  // namespace pelmora::host
