// `pelmora call OPERATION [ARGS...]`: calls one manager operation the way a
// window's agent does (running-object look-up of the manager, then the call)
// and prints the out values as JSON.
#include <cstdio>

#include "common/ManagerSocket.h"
#include "common/PlmServerProxy.h"
#include "common/PasswordInput.h"
#include "common/PlmServer.h"
#include "common/PlmServerBridge.h"
#include "host/CallValues.h"
#include "host/CommandRegistry.h"
#include "platform/com/Exception.h"
#include "platform/com/RunningObjects.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

// Filled in by the CLI options. It is held in a shared_ptr, so the callback still has it after
// InstallCallCommand returns.
struct CallOptions {
  std::string operation;
  std::vector<std::string> args;
  bool compact = false;
  PasswordSource password;
};

// Only a com::OleException is turned into a CommandError here; other exceptions pass through.
com::ComPtr<IPlmServer> AttachManager() {
  try {
    return TPlmServerProxy::Connect(ManagerSocketPath());
  } catch (const com::OleException& error) {
    // A socket nobody should trust says why; a missing manager just is.
    if (error.errorCode() == com::E_ACCESSDENIED) throw CommandError(error.what());
    throw CommandError("no manager is running");
  }
}

// Builds one Variant per parameter, in slot order. A parameter that is not sent gets its type's
// default. Every sent parameter of Login is read as the password; the others take the next
// command-line argument.
std::vector<Variant> BuildParams(const SlotInfo& info, CallOptions& options) {
  std::vector<Variant> params;
  std::size_t next = 0;
  for (const auto& param : info.params) {
    if (!param.sent()) {
      params.push_back(DefaultValue(param.type));
    } else if (info.name == "Login") {
      // The password is never an argument.
      std::string secret = ReadPassword(options.password, "Master password: ", false);
      params.push_back(com::Variant(com::ToWide(secret)));
      // The password's bytes are zeroed once they have been copied into the variant.
      std::fill(secret.begin(), secret.end(), '\0');
    } else if (next < options.args.size()) {
      params.push_back(ParseCallArgument(options.args[next++], param));
    } else {
      throw CommandError(std::string(info.name) + " needs the argument " + std::string(param.name));
    }
  }
  // Arguments left over after every parameter has taken one are an error, not ignored.
  if (next < options.args.size())
    throw CommandError("too many arguments for " + std::string(info.name));
  return params;
}

void Call(CallOptions& options) {
  const SlotInfo* info = FindSlot(options.operation);
  if (!info) throw CommandError("no manager operation is named " + options.operation);
  std::vector<Variant> params = BuildParams(*info, options);
  auto server = AttachManager();
  try {
    InvokeTyped(*server, info->slot, params);
  } catch (const com::OleException& e) {
    throw CommandError(options.operation + " failed: " + e.what());
  }
  // When the first parameter is named "kind", its value is passed on so that OutValueJson can tell
  // streams apart; otherwise kind is 0.
  std::int32_t kind =
      !info->params.empty() && info->params[0].name == "kind" ? params[0].asInt32() : 0;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < info->params.size(); ++i) {
    // Only answered parameters appear in the JSON, keyed by name in slot order.
    if (info->params[i].answered())
      out[std::string(info->params[i].name)] =
          OutValueJson(*info, info->params[i], params[i], kind);
  }
  // dump(-1) prints one line; otherwise the JSON is indented by 2.
  std::printf("%s\n", out.dump(options.compact ? -1 : 2).c_str());
}

void InstallCallCommand(CLI::App& app, HostContext&) {
  auto options = std::make_shared<CallOptions>();
  auto* call =
      app.add_subcommand("call", "Call one manager operation and print its out values as JSON");
  call->add_option("operation", options->operation, "Operation name, e.g. GetProfiles")->required();
  call->add_option("args", options->args,
                   "In arguments in order: text, integer, true/false or @FILE");
  call->add_flag("--json", options->compact, "Print the JSON on one line");
  call->add_option("--password-file", options->password.file, "Login: read the password from FILE");
  call->callback([options] { Call(*options); });
}

const CommandRegistrar kCall{"call", InstallCallCommand};

}  // namespace

}  // namespace pelmora::host
