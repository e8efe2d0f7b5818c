// pelmora register [--registry FILE] [MODULE]
#include "host/ModuleRegistration.h"

namespace pelmora::host {
namespace {
const CommandRegistrar kRegister{
    "register", [](CLI::App& app, HostContext& context) {
      InstallRegistrationCommand(
          app, context, "register", "DllRegisterServer",
          "Register the module's classes, its browser helper and its toolbar");
    }};
}  // namespace
}  // namespace pelmora::host
