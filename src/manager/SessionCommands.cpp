// status, lock and unlock: ask the running manager over its socket.
#include <cstdio>

#include "common/PlmServerProxy.h"
#include "manager/ManagerCommands.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::manager {

namespace {

constexpr int kNotRunning = 3;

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
  server->GetProfiles(names, active);
  std::printf("running at %s, vault %s, %zu profile(s), active profile \"%s\"\n", context.socketPath.c_str(),
              loggedIn ? "unlocked" : "locked", names.arrayToStrings().size(), com::ToUtf8(active).c_str());
}

void Unlock(const CommandContext& context, const PasswordSource& source) {
  auto server = ConnectRunning(context);
  std::string password = ReadPassword(source, "Master password: ", false);
  WideString wide = com::ToWide(password);
  std::fill(password.begin(), password.end(), '\0');
  try {
    server->Login(wide);
  } catch (const com::OleException& e) {
    std::fill(wide.begin(), wide.end(), u'\0');
    throw CommandFailure(e.what());
  }
  std::fill(wide.begin(), wide.end(), u'\0');
  std::printf("unlocked\n");
}

}  // namespace

void InstallSessionCommands(CLI::App& app, CommandContext& context) {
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
}

}  // namespace pelmora::manager
