/*
 * Adds the shared --registry option and resolves it to an absolute registry path. That path is
 * also put into the environment for a module loaded later in this process.
 */
#include "host/RegistryOption.h"

#include <cstdlib>

#include "platform/com/RegistryFile.h"

namespace pelmora::host {

void AddRegistryOption(CLI::App& command, std::string& file) {
  command.add_option("--registry", file,
                     "Registry file (default: $PELMORA_REGISTRY, else "
                     "$XDG_CONFIG_HOME/pelmora/registry)");
}

std::filesystem::path SelectRegistry(const std::string& file) {
  // An empty string means the option was not given, so RegistryPath gets nullopt and picks the
  // default.
  std::filesystem::path chosen =
      com::RegistryPath(file.empty() ? std::nullopt : std::optional<std::filesystem::path>(file));
  // Made absolute before it is exported, so the exported path does not depend on the working
  // directory. setenv with 1 replaces any value already set.
  chosen = std::filesystem::absolute(chosen);
  ::setenv(com::kRegistryEnvironment, chosen.c_str(), 1);
  return chosen;
}

}  // namespace pelmora::host
