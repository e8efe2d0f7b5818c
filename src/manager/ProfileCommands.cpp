// profile list|add|remove|select and setting list|get|set: names and
// settings are not secret, so these need no password. profile set writes a
// value, which is sealed: it needs the master password.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "manager/ManagerCommands.h"
#include "manager/ProfileStore.h"
#include "manager/Settings.h"
#include "manager/Vault.h"

namespace pelmora::manager {

namespace {

// Every subcommand here fills this one shared instance, and only one subcommand runs per
// invocation, so name holds a profile name for profile commands and a setting name for setting
// commands.
struct ProfileOptions {
  std::string name;
  std::string field;
  std::string value;
  PasswordSource password;
};

// Opens the vault and runs body inside db().Transaction, so everything the body does goes through
// that one transaction call.
template <class Body>
void WithVault(const CommandContext& context, Body body) {
  auto vault = TVault::Open(context.vaultPath);
  vault->db().Transaction([&] { body(*vault); });
}

void ListProfiles(const CommandContext& context) {
  WithVault(context, [](TVault& vault) {
    TProfileStore profiles(vault);
    std::string active = profiles.ActiveName();
    // The active profile comes from a separate query, so at most one listed name gets the marker,
    // even if several rows were flagged active.
    for (const auto& name : profiles.Names()) std::printf("%s%s\n", name.c_str(), name == active ? " (active)" : "");
  });
}

void ListSettings(const CommandContext& context) {
  WithVault(context, [](TVault& vault) {
    // Prints only the names UserSettings gives, each with its current value from the vault
    // database.
    for (const char* name : UserSettings()) {
      std::printf("%s=%s\n", name, GetSetting(vault.db(), name).c_str());
    }
  });
}

// A profile value is read like a password, never taken from the command
// line: typed on the terminal without echo, or the first line of standard
// input when that is not a terminal.
std::string ReadProfileValue(const std::string& field) {
  PasswordSource source;
  // Setting fd only when standard input is not a terminal; otherwise the default source stays in
  // place for the terminal prompt.
  if (!::isatty(STDIN_FILENO)) source.fd = STDIN_FILENO;
  return ReadPassword(source, ("Value of " + field + ": ").c_str(), false);
}

// Unlike the other commands this opens the vault unlocked, because values are sealed. The
// plaintext is zeroed on both the success and the raising path before this returns.
void SetProfileValue(const CommandContext& context, const ProfileOptions& options) {
  auto vault = OpenUnlocked(context, options.password);
  std::vector<std::string> values{ReadProfileValue(options.field)};
  // An empty value means clearing: ReplaceValues then deletes the field's values and adds none.
  if (values.front().empty()) values.clear();
  auto wipe = [&] {
    for (auto& value : values) std::fill(value.begin(), value.end(), '\0');
  };
  bool added = false;
  try {
    vault->db().Transaction([&] {
      TProfileStore profiles(*vault);
      auto profile = profiles.Find(options.name);
      // Find treats an empty name as the active profile, so the empty name is rejected here rather
      // than silently writing to the active one.
      if (!profile || options.name.empty()) throw CommandFailure("no profile is named \"" + options.name + "\"");
      // Checked before EnsureField, which would create the field and make it look existing.
      added = !profiles.FindField(options.field);
      profiles.ReplaceValues(*profile, profiles.EnsureField(options.field, kCustomFieldGroup), values);
    });
  } catch (...) {
    wipe();
    throw;
  }
  wipe();
  // Runs after wipe; wipe zeroes the characters but keeps the vector's size, so values.empty()
  // still tells set from cleared.
  std::string note = added ? std::string(" (a new field in the group ") + kCustomFieldGroup + ")" : "";
  std::printf("%s \"%s\" of profile \"%s\"%s\n", values.empty() ? "cleared" : "set", options.field.c_str(),
              options.name.c_str(), note.c_str());
}

void CheckSetting(const std::string& name) {
  // The lexicon revision is a known setting but is refused here exactly like an unknown one.
  if (!IsKnownSetting(name) || name == setting::kLexiconRevision) throw CommandFailure("unknown setting \"" + name + "\"");
}

}  // namespace

void InstallProfileCommands(CLI::App& app, CommandContext& context) {
  // Held by shared_ptr and captured by value in the callbacks, so the options outlive this
  // function. Context is captured by reference and must outlive app.
  auto options = std::make_shared<ProfileOptions>();
  auto* profile = app.add_subcommand("profile", "List, add, remove or select profiles, or set a value");
  profile->require_subcommand(1);
  profile->add_subcommand("list", "List the profiles; the active one is marked")->callback([&context] {
    ListProfiles(context);
  });
  // Registers a subcommand with a required name and runs action on a TProfileStore inside
  // WithVault. The subcommand's callback captures options and action by value.
  auto named = [&](const char* name, const char* help, auto action) {
    auto* command = profile->add_subcommand(name, help);
    command->add_option("name", options->name, "Profile name")->required();
    command->callback([&context, options, action] {
      WithVault(context, [&](TVault& vault) {
        TProfileStore profiles(vault);
        action(profiles, options->name);
      });
    });
  };
  named("add", "Add a profile", [](TProfileStore& p, const std::string& n) { p.Add(n); });
  named("remove", "Remove a profile with its values and defaults", [](TProfileStore& p, const std::string& n) { p.Remove(n); });
  named("select", "Make a profile the active one", [](TProfileStore& p, const std::string& n) { p.Select(n); });
  auto* set = profile->add_subcommand(
      "set", "Set one value of a profile: typed without echo, or read from standard input (never an argument)");
  set->add_option("name", options->name, "Profile name")->required();
  set->add_option("field", options->field, "Profile field (a new one goes to the group Custom)")->required();
  // Only profile set takes password options; the other profile commands never unlock the vault.
  AddPasswordOptions(*set, options->password);
  set->callback([&context, options] { SetProfileValue(context, *options); });

  auto* settingCommand = app.add_subcommand("setting", "Show or change the manager's settings");
  settingCommand->require_subcommand(1);
  settingCommand->add_subcommand("list", "Show every setting")->callback([&context] { ListSettings(context); });
  auto* get = settingCommand->add_subcommand("get", "Show one setting");
  get->add_option("name", options->name, "Setting name")->required();
  get->callback([&context, options] {
    CheckSetting(options->name);
    WithVault(context, [&](TVault& vault) { std::printf("%s\n", GetSetting(vault.db(), options->name).c_str()); });
  });
  auto* setSetting = settingCommand->add_subcommand("set", "Change one setting (a running manager tells its clients)");
  setSetting->add_option("name", options->name, "Setting name")->required();
  setSetting->add_option("value", options->value, "New value")->required();
  setSetting->callback([&context, options] {
    // Name and value are validated before the vault is opened, so a bad setting never starts a
    // transaction.
    CheckUserSetting(options->name, options->value);
    WithVault(context, [&](TVault& vault) { PutSetting(vault.db(), options->name, options->value); });
  });
}

}  // namespace pelmora::manager
