// status, lock, unlock and ui: ask the running manager over its socket.
#include <cstdio>
#include <fstream>

#include "common/PlmServerProxy.h"
#include "manager/ManagerCommands.h"
#include "manager/ui/UiFiles.h"
#include "manager/ui/UrlOpener.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::manager {

namespace {

// The code given to CommandFailure whenever no manager answers at the socket, so this case can be
// told apart from other failures.
constexpr int kNotRunning = 3;

// Any OleException while connecting is reported as no manager running at that socket path.
com::ComPtr<TPlmServerProxy> ConnectRunning(const CommandContext& context) {
  try {
    return TPlmServerProxy::Connect(context.socketPath);
  } catch (const com::OleException&) {
    throw CommandFailure("no manager is running at " + context.socketPath, kNotRunning);
  }
}

void Status(const CommandContext& context) {
  auto server = ConnectRunning(context);
  WordBool loggedIn;
  server->IsLoggedIn(loggedIn);
  Variant names;
  WideString active;
  // Only the number of profile names is printed, alongside the active profile's name.
  server->GetProfiles(names, active);
  std::printf("running at %s, vault %s, %zu profile(s), active profile \"%s\"\n", context.socketPath.c_str(),
              loggedIn ? "unlocked" : "locked", names.arrayToStrings().size(), com::ToUtf8(active).c_str());
}

void LogIn(TPlmServerProxy& server, const PasswordSource& source) {
  std::string password = ReadPassword(source, "Master password: ", false);
  WideString wide = com::ToWide(password);
  // The narrow copy is wiped as soon as it has been widened, and the wide copy is wiped on both
  // the failure and the success path, so neither outlives the call.
  std::fill(password.begin(), password.end(), '\0');
  try {
    server.Login(wide);
  } catch (const com::OleException& e) {
    std::fill(wide.begin(), wide.end(), u'\0');
    // A refused login carries the server's own message out as the failure.
    throw CommandFailure(e.what());
  }
  std::fill(wide.begin(), wide.end(), u'\0');
}

void Unlock(const CommandContext& context, const PasswordSource& source) {
  LogIn(*ConnectRunning(context), source);
  std::printf("unlocked\n");
}

// The interface runs while the vault is unlocked: unlock when needed, then
// print its address (or hand it to the browser).
void ShowInterface(const CommandContext& context, const PasswordSource& source, bool open) {
  auto server = ConnectRunning(context);
  WordBool loggedIn;
  server->IsLoggedIn(loggedIn);
  // A password is asked for only when the vault is locked.
  if (!loggedIn) LogIn(*server, source);
  // The address is read from a file found through the socket path; a missing file or an empty
  // first line means the interface is not running.
  std::ifstream in(ui::UiAddressFile(context.socketPath));
  std::string address;
  if (!std::getline(in, address) || address.empty()) throw CommandFailure("the manager's interface is not running");
  if (!open) {
    std::printf("%s\n", address.c_str());
    return;
  }
  // With --open, the address goes into a launcher file, and that file, not the bare address, is
  // handed to the desktop.
  ui::TDesktopOpener().Open(ui::WriteLauncher(context.socketPath, address));
  std::printf("opened the manager's interface\n");
}

}  // namespace

void InstallSessionCommands(CLI::App& app, CommandContext& context) {
  // The unlock and ui subcommands fill this same source. shared_ptr keeps it, and the --open flag
  // below, alive inside the callbacks after this function returns, while context is captured by
  // reference and must outlive app.
  auto source = std::make_shared<PasswordSource>();
  app.add_subcommand("status", "Tell whether a manager runs and whether its vault is unlocked")->callback([&context] {
    Status(context);
  });
  app.add_subcommand("lock", "Lock the running manager's vault")->callback([&context] {
    ConnectRunning(context)->Logout();
    std::printf("locked\n");
  });
  auto* unlock = app.add_subcommand("unlock", "Unlock the running manager's vault");
  AddPasswordOptions(*unlock, *source);
  unlock->callback([&context, source] { Unlock(context, *source); });
  auto open = std::make_shared<bool>(false);
  auto* interface = app.add_subcommand("ui", "Print the address of the manager's interface, unlocking the vault first");
  AddPasswordOptions(*interface, *source);
  interface->add_flag("--open", *open, "Open the interface in the browser instead of printing its address");
  interface->callback([&context, source, open] { ShowInterface(context, *source, *open); });
}

}  // namespace pelmora::manager
