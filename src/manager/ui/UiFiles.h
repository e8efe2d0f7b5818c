#pragma once
// The files through which the interface's address reaches the user: beside
// the manager's socket (a directory only the user can enter) and readable
// only by the user, since the address carries the token.
#include <string>

namespace pelmora::manager::ui {

// "<directory of the socket>/ui-address": one line, the address with its token.
std::string UiAddressFile(const std::string& socketPath);
// "<directory of the socket>/ui-open.html": a page that leads the browser to an address,
// so the token never shows on a command line.
std::string UiLauncherFile(const std::string& socketPath);
// Writes a file (mode 0600) in one step: readers see the old or the new text.
void WritePrivateFile(const std::string& path, const std::string& text);
// Writes the launcher page for an address and answers its path.
std::string WriteLauncher(const std::string& socketPath, const std::string& address);

}  // namespace pelmora::manager::ui
