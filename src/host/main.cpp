// pelmora: the host program. Loads the module, drives the embedded browser and
// offers the tools that inspect what travels between the browser side and the manager.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "host/CommandRegistry.h"
#include "host/FailureText.h"

int main(int argc, char** argv) {
  using pelmora::host::CommandError;
  CLI::App app{"Pelmora: fills web forms from the user's vault", "pelmora"};
  app.require_subcommand(1);
  pelmora::host::HostContext context;
  pelmora::host::InstallCommands(app, context);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    // A failure is one line: the reason, and where to look.
    std::fprintf(stderr, "pelmora: %s (see --help)\n", e.what());
    return e.get_exit_code();
  } catch (const CommandError& e) {
    std::fprintf(stderr, "pelmora: %s\n", e.what());
    return e.exitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelmora: %s\n", pelmora::host::FailureText(e).c_str());
    return 1;
  }
  return context.exitCode;
}
