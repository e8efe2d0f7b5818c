/*
 * Stores subcommand installers by name and runs them all in name order.
 */
#include "host/CommandRegistry.h"

#include <map>

namespace pelmora::host {

namespace {
// Built on first use, so registrars running in other files' static initializers find it ready.
std::map<std::string, CommandInstaller>& Installers() {
  static std::map<std::string, CommandInstaller> installers;
  return installers;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, CommandInstaller installer) {
  // A second registration under a name already present is ignored by emplace.
  Installers().emplace(name, std::move(installer));
}

void InstallCommands(CLI::App& app, HostContext& context) {
  for (auto& [name, installer] : Installers()) installer(app, context);
}

}  // namespace pelmora::host
