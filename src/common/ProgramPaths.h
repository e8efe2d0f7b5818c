#pragma once
// Where Pelmora's programs are, found from the running program's own place
// so that a build tree and an installation (bin/ beside lib/pelmora and
// share/pelmora) both work without configuration, and how a message names
// one of them so that the user can run it as written.
#include <filesystem>
#include <optional>
#include <string>

namespace pelmora {

// The running program's own file.
std::filesystem::path SelfPath();

// The program `name` of this build or installation: beside the running
// program (installed, bin/), or in its folder of the build tree
// (src/host/pelmora, src/manager/pelmora-manager). Nothing when absent.
std::optional<std::filesystem::path> SiblingProgram(const std::string& name);

// The program as a command line names it: its bare name when the PATH finds
// this very program under it, else its full path (quoted when it holds
// blanks), else the bare name when it is not found at all.
std::string CommandName(const std::string& name);

}  // namespace pelmora
