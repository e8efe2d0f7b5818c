#include "host/ModuleRegistration.h"

#include <memory>
#include <string>

#include "host/ModuleLoader.h"
#include "host/RegistryOption.h"
#include "module/ModuleExports.h"
#include "platform/com/HResult.h"

namespace pelmora::host {

namespace {

struct Options {
  std::string registry;
  std::string module;
};

}  // namespace

void InstallRegistrationCommand(CLI::App& app, HostContext&, const char* name,
                                const char* entryPoint, const char* description) {
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand(name, description);
  AddRegistryOption(*command, options->registry);
  command->add_option(
      "MODULE", options->module,
      "The module (default: the built or installed " + std::string(kModuleFileName) + ")");
  command->callback([options, name, entryPoint] {
    std::filesystem::path registry = SelectRegistry(options->registry);
    LoadedModule module(options->module.empty() ? DefaultModulePath()
                                                : std::filesystem::path(options->module));
    com::HRESULT hr = module.Entry<DllRegisterServerFn>(entryPoint)();
    if (com::Failed(hr)) {
      throw CommandError(std::string(name) + " " + module.file().string() + " in " +
                         registry.string() + " failed: " + entryPoint + " answered " +
                         com::HResultName(hr));
    }
  });
}

}  // namespace pelmora::host
