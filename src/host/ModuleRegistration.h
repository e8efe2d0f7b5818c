#pragma once
// `pelmora register` and `pelmora unregister`: load the module and call its
// registration entry point against the chosen registry, as a system's
// registration tool does.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

#include "host/CommandRegistry.h"

namespace pelmora::host {

// Calls the module's registration entry point against the registry chosen
// with SelectRegistry; answers what was done ("register MODULE in FILE").
// Raises CommandError when the entry point fails.
std::string RunRegistration(const std::filesystem::path& registry, const std::filesystem::path& module,
                            const char* name, const char* entryPoint);

// `entryPoint` is "DllRegisterServer" or "DllUnregisterServer".
void InstallRegistrationCommand(CLI::App& app, HostContext& context, const char* name,
                                const char* entryPoint, const char* description);

}  // namespace pelmora::host
