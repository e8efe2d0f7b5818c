#pragma once
// Subcommands of `pelmora` register themselves from their own source file:
//
//   static const CommandRegistrar kStream{"stream", InstallStreamCommand};
//
// The installer adds its subcommand to the application and sets its callback.
// A callback reports failure by throwing CommandError (one-line message) or by
// setting HostContext::exitCode.
#include <CLI/CLI.hpp>
#include <functional>
#include <stdexcept>
#include <string>

namespace pelmora::host {

struct HostContext {
  int exitCode = 0;
};

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message, int exitCode = 1)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

using CommandInstaller = std::function<void(CLI::App& app, HostContext& context)>;

struct CommandRegistrar {
  CommandRegistrar(const char* name, CommandInstaller installer);
};

// Every registered installer, in the order of their names.
void InstallCommands(CLI::App& app, HostContext& context);

}  // namespace pelmora::host
