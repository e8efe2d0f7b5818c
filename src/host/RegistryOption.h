#pragma once
// The `--registry FILE` option shared by the commands that use the registry.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

namespace pelmora::host {

void AddRegistryOption(CLI::App& command, std::string& file);

// The registry file to use: `file` when given, else the default. The choice
// is also put into PELMORA_REGISTRY, where a loaded module looks for it.
std::filesystem::path SelectRegistry(const std::string& file);

}  // namespace pelmora::host
