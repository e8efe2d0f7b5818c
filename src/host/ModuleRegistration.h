#pragma once
// `pelmora register` and `pelmora unregister`: load the module and call its
// registration entry point against the chosen registry, as a system's
// registration tool does.
#include <CLI/CLI.hpp>

#include "host/CommandRegistry.h"

namespace pelmora::host {

// `entryPoint` is "DllRegisterServer" or "DllUnregisterServer".
void InstallRegistrationCommand(CLI::App& app, HostContext& context, const char* name,
                                const char* entryPoint, const char* description);

}  // namespace pelmora::host
