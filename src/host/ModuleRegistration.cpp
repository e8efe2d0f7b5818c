/*
 * Loads the module, calls one of its parameterless registration entry points, and turns a failed
 * HRESULT into a CommandError. The installer wires this into a subcommand: it resolves the
 * registry, defaults the module path when none is given, and prints the result followed by ":
 * done".
 */
#include "host/ModuleRegistration.h"

#include <iostream>
#include <memory>
#include <string>

#include "host/ModuleLoader.h"
#include "host/RegistryOption.h"
#include "module/ModuleExports.h"
#include "platform/com/HResult.h"

namespace pelmora::host {

namespace {

// Filled by CLI11 at parse time and read in the callback, hence the shared ownership below.
struct Options {
  std::string registry;
  std::string module;
};

}  // namespace

std::string RunRegistration(const std::filesystem::path& registry, const std::filesystem::path& module,
                            const char* name, const char* entryPoint) {
  LoadedModule loaded(module);
  // The entry point is looked up under the given name but always called through the
  // DllRegisterServerFn type, for either registration name.
  com::HRESULT hr = loaded.Entry<DllRegisterServerFn>(entryPoint)();
  // Built after loading, so the message shows the absolute path that LoadedModule stored rather
  // than the path as typed.
  const std::string what = std::string(name) + " " + loaded.file().string() + " in " + registry.string();
  if (com::Failed(hr)) {
    throw CommandError(what + " failed: " + entryPoint + " answered " + com::HResultName(hr));
  }
  return what;
}

void InstallRegistrationCommand(CLI::App& app, HostContext&, const char* name,
                                const char* entryPoint, const char* description) {
  auto options = std::make_shared<Options>();
  CLI::App* command = app.add_subcommand(name, description);
  AddRegistryOption(*command, options->registry);
  command->add_option(
      "MODULE", options->module,
      "The module (default: the built or installed " + std::string(kModuleFileName) + ")");
  // name and entryPoint are captured as raw pointers, so they must outlive the command; the
  // registrars pass string literals.
  command->callback([options, name, entryPoint] {
    // SelectRegistry must run before the module loads, because it also puts the choice into
    // PELMORA_REGISTRY, where the loaded module looks for it.
    std::filesystem::path registry = SelectRegistry(options->registry);
    std::filesystem::path module =
        options->module.empty() ? DefaultModulePath() : std::filesystem::path(options->module);
    std::cout << RunRegistration(registry, module, name, entryPoint) << ": done\n";
  });
}

}  // namespace pelmora::host
