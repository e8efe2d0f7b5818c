#pragma once
// The subcommands of pelmora-manager. Each installer adds its subcommands
// and their callbacks; a callback reports failure by raising CommandFailure
// (or any std::exception) with a one-line message.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/PasswordInput.h"

namespace pelmora::manager {

using pelmora::PasswordSource;
using pelmora::ReadPassword;

struct CommandContext {
  std::string vaultPath;
  std::string socketPath;
  std::string dataDir;
  int exitCode = 0;
};

class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(const std::string& message, int exitCode = 1) : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

class TVault;

// --password-file and --password-fd on a subcommand.
void AddPasswordOptions(CLI::App& command, PasswordSource& source);
// Opens the vault and unlocks it with the master password from the source.
std::unique_ptr<TVault> OpenUnlocked(const CommandContext& context, const PasswordSource& source);

void InstallVaultCommands(CLI::App& app, CommandContext& context);   // init, serve, import, export, password
void InstallProfileCommands(CLI::App& app, CommandContext& context);  // profile ..., setting ...
void InstallSessionCommands(CLI::App& app, CommandContext& context);  // status, lock, unlock, ui

}  // namespace pelmora::manager
