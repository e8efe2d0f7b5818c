// pelmora unregister [--registry FILE] [MODULE]
#include "host/ModuleRegistration.h"

namespace pelmora::host {
namespace {
// Registers "unregister" at static initialisation. It hands the shared registration installer the
// DllUnregisterServer export name and its help text.
const CommandRegistrar kUnregister{"unregister", [](CLI::App& app, HostContext& context) {
                                     InstallRegistrationCommand(
                                         app, context, "unregister", "DllUnregisterServer",
                                         "Remove what registering the module wrote");
                                   }};
}  // namespace
}  // namespace pelmora::host
