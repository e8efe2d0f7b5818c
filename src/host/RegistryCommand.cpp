// pelmora registry dump [--registry FILE]: the registry as a registry
// editor's export shows it.
#include <iostream>
#include <memory>

#include "host/CommandRegistry.h"
#include "host/RegistryOption.h"
#include "platform/com/RegistryFile.h"
#include "platform/com/RegistryText.h"

namespace pelmora::host {
namespace {

void InstallRegistryCommand(CLI::App& app, HostContext&) {
  CLI::App* registry = app.add_subcommand("registry", "Inspect the registry");
  registry->require_subcommand(1);
  auto file = std::make_shared<std::string>();
  CLI::App* dump = registry->add_subcommand(
      "dump", "Print every key and value, in the form of a registry editor's export");
  AddRegistryOption(*dump, *file);
  dump->callback([file] {
    std::cout << com::WriteRegistryText(com::LoadRegistry(SelectRegistry(*file))) << std::flush;
  });
}

const CommandRegistrar kRegistry{"registry", InstallRegistryCommand};

}  // namespace
}  // namespace pelmora::host
