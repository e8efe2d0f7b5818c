// pelmora-manager: keeps the user's profiles, form cards, records, lexicon
// and settings in an encrypted vault and serves them to the browser side.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "common/ManagerSocket.h"
#include "manager/Catalogue.h"
#include "manager/ManagerCommands.h"
#include "manager/ManagerPaths.h"

int main(int argc, char** argv) {
  using namespace pelmora::manager;
  CLI::App app{"Pelmora manager: the encrypted vault and its daemon", "pelmora-manager"};
  app.require_subcommand(1);
  // The options below are bound to these fields, so each default stays unless its flag is given.
  CommandContext context{DefaultVaultPath(), pelmora::ManagerSocketPath(), DefaultDataDir()};
  app.add_option("--vault", context.vaultPath, "Vault file ($PELMORA_VAULT, else under $XDG_DATA_HOME/pelmora)");
  app.add_option("--socket", context.socketPath,
                 "Manager socket ($PELMORA_MANAGER_SOCKET, else under $XDG_RUNTIME_DIR/pelmora)");
  app.add_option("--data-dir", context.dataDir, "Language catalogues ($PELMORA_DATA_DIR)");
  // Each installer gets a reference to context, so the subcommand callbacks that CLI11 runs during
  // parse see the paths chosen above. After a successful parse, main returns context.exitCode.
  InstallVaultCommands(app, context);
  InstallProfileCommands(app, context);
  InstallSessionCommands(app, context);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help as a ParseError, and app.exit prints the help or error text and
    // returns the matching status.
    return app.exit(e);
  } catch (const CommandFailure& e) {
    // A CommandFailure carries its own exit status. Any other exception is printed the same way
    // but exits with 1.
    std::fprintf(stderr, "pelmora-manager: %s\n", e.what());
    return e.exitCode();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelmora-manager: %s\n", e.what());
    return 1;
  }
  return context.exitCode;
}
