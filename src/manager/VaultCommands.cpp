// init, serve, import, export and password: the subcommands that work on the vault file.
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "manager/Daemon.h"
#include "manager/JsonExchange.h"
#include "manager/LoginImport.h"
#include "manager/ManagerCommands.h"
#include "manager/ManagerPaths.h"
#include "manager/ServerPassword.h"
#include "manager/Vault.h"

namespace pelmora::manager {

namespace {

// Holds the options for all subcommands in one object. CLI fills only the fields the invoked
// subcommand declares, and the rest keep these defaults. A zero cost field means the default cost
// is kept.
struct VaultOptions {
  PasswordSource password;
  PasswordSource newPassword;
  std::uint64_t kdfOps = 0;
  std::uint64_t kdfMemKib = 0;
  bool unlock = false;
  bool create = false;
  std::string file;
  std::string store;
  PasswordSource storePassword;  // the database server's, not the vault's
  std::string from;
};

// Keeps the server's password, when one is given, beside the working copy.
// Answers the file written, to be removed again when the vault is not made.
std::string KeepServerPassword(const CommandContext& context, const VaultOptions& options) {
  // This check runs before any password is read or any file is written, so a refused address
  // leaves nothing behind on disk.
  if (AddressCarriesPassword(options.store)) {
    throw std::runtime_error(
        "the server's password does not belong in --store, where ps and the shell's history show it: "
        "give it with --store-password-file FILE, PGPASSFILE or a service file");
  }
  // With neither a file nor a descriptor given, nothing is written. The empty answer tells
  // CreateVault there is no file to remove if creation fails.
  if (options.storePassword.file.empty() && !options.storePassword.fd) return {};
  std::string password = ReadPassword(options.storePassword, "", false);
  std::string file = ServerPasswordFileOf(context.vaultPath);
  // The copy is zeroed on both the failing path and the normal path, so the server's password does
  // not stay in freed memory.
  try {
    WriteServerPasswordFile(file, password);
  } catch (...) {
    std::fill(password.begin(), password.end(), '\0');
    throw;
  }
  std::fill(password.begin(), password.end(), '\0');
  return file;
}

// Makes the vault and answers its master password (asked twice on a terminal).
std::string CreateVault(const CommandContext& context, const VaultOptions& options) {
  // Each non-zero option replaces one limit of the default cost. The memory option is in KiB:
  // 65536 becomes 67108864 bytes.
  KdfCost cost = KdfCost::Default();
  if (options.kdfOps) cost.opsLimit = options.kdfOps;
  if (options.kdfMemKib) cost.memLimitBytes = options.kdfMemKib * 1024;
  PrepareVaultDirectory(context.vaultPath);
  // With no --store the vault is local. Its password is answered so that Serve can start unlocked;
  // Init wipes it instead.
  if (options.store.empty()) {
    std::string password = ReadPassword(options.password, "New master password: ", true);
    TVault::Create(context.vaultPath, password, cost);
    std::printf("created the vault %s\n", context.vaultPath.c_str());
    std::fflush(stdout);
    return password;
  }
  // The password file is written before the shared vault is made; if making the vault fails, the
  // catch below unlinks the file again.
  std::string serverPassword = KeepServerPassword(context, options);
  // Typed twice on a terminal: it may be a new vault's password.
  std::string password;
  bool joined = false;
  try {
    password = ReadPassword(options.password, "Master password of the shared vault: ", true);
    // CreateShared sets joined, which is used only to choose the word in the message below.
    TVault::CreateShared(context.vaultPath, options.store, password, cost, joined);
  } catch (...) {
    std::fill(password.begin(), password.end(), '\0');
    if (!serverPassword.empty()) ::unlink(serverPassword.c_str());
    throw;
  }
  std::printf("%s the shared vault; this machine's working copy is %s\n", joined ? "joined" : "created",
              context.vaultPath.c_str());
  std::fflush(stdout);
  return password;
}

// Init only needs the vault made, so the password it gets back is wiped at once.
void Init(CommandContext& context, const VaultOptions& options) {
  std::string password = CreateVault(context, options);
  std::fill(password.begin(), password.end(), '\0');
}

void Serve(CommandContext& context, const VaultOptions& options) {
  // The password starts empty, so the daemon starts locked unless one of the branches below
  // supplies a password.
  DaemonOptions daemon{context.vaultPath, context.socketPath, context.dataDir, std::nullopt};
  // --create acts only when nothing exists at the vault path. With a vault already there it falls
  // through to --unlock, or to a locked start.
  if (options.create && ::access(context.vaultPath.c_str(), F_OK) != 0) {
    std::fprintf(stderr, "pelmora-manager: there is no vault at %s yet: making one now\n",
                 context.vaultPath.c_str());
    // The new vault's password goes straight to the daemon, so it starts unlocked without asking
    // again.
    daemon.password = CreateVault(context, options);
  } else if (options.unlock) {
    daemon.password = ReadPassword(options.password, "Master password: ", false);
  }
  // Blocks for as long as the daemon runs; its result becomes the process's exit code through the
  // context.
  context.exitCode = RunDaemon(daemon);
}

// Another program's password export: the file is only read.
void ImportLogins(CommandContext& context, const VaultOptions& options) {
  // An unknown --from name stops the command before the file is opened or any password is asked.
  auto source = LoginSourceNamed(options.from);
  if (!source) throw CommandFailure("--from takes " + std::string(kLoginSourceNames));
  // Binary mode hands the export's bytes to the parser unchanged.
  std::ifstream in(options.file, std::ios::binary);
  if (!in) throw CommandFailure("cannot open " + options.file);
  // Reads the whole file into memory. bad() tells a read error apart from simply reaching the end
  // of the file.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw CommandFailure("cannot read " + options.file);
  // The file is read before the password prompt, so an unreadable file fails without asking for
  // the password.
  auto vault = OpenUnlocked(context, options.password);
  TLoginImportReport report;
  try {
    report = ImportLoginExport(*vault, *source, text);
  } catch (const std::runtime_error& e) {
    throw CommandFailure(options.file + ": " + e.what());
  }
  // The export held passwords in the clear, so the copy is zeroed once the import is done with it.
  std::fill(text.begin(), text.end(), '\0');
  // Each problem names an entry that was not brought in, on stderr; the summary goes to stdout.
  for (const auto& problem : report.Problems)
    std::fprintf(stderr, "%s %s: %s\n", options.file.c_str(), problem.Where.c_str(), problem.Reason.c_str());
  std::printf("%s from %s\n", report.Summary().c_str(), options.file.c_str());
}

void Import(CommandContext& context, const VaultOptions& options) {
  // With --from the file is another program's export; without it, the file must be a JSON document
  // for ImportVault.
  if (!options.from.empty()) return ImportLogins(context, options);
  std::ifstream in(options.file);
  if (!in) throw CommandFailure("cannot open " + options.file);
  nlohmann::json document;
  try {
    // A parse error becomes a CommandFailure naming the file, raised before the vault is opened or
    // a password is asked.
    document = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw CommandFailure(options.file + " is not JSON: " + e.what());
  }
  auto vault = OpenUnlocked(context, options.password);
  ImportVault(*vault, document);
  std::printf("imported %s\n", options.file.c_str());
}

void Export(CommandContext& context, const VaultOptions& options) {
  auto vault = OpenUnlocked(context, options.password);
  // Indented by two spaces and ended with a newline.
  std::string text = ExportVault(*vault).dump(2) + "\n";
  // "-" sends the JSON to standard output, where no file mode applies.
  if (options.file == "-") {
    std::cout << text;
    return;
  }
  // The export holds the values in the clear: only the owner may read it.
  int fd = ::open(options.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open only applies when it creates the file, so fchmod sets 0600 on an
  // existing file too. A short write counts as a failure.
  if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    if (fd >= 0) ::close(fd);
    throw CommandFailure("cannot write " + options.file);
  }
  ::close(fd);
}

void ChangePassword(const CommandContext& context, const VaultOptions& options) {
  // The vault is opened before the prompts, so a missing vault fails without asking for any
  // password.
  auto vault = TVault::Open(context.vaultPath);
  std::string current = ReadPassword(options.password, "Master password: ", false);
  std::string replacement;
  bool changed = false;
  // One wipe serves the failing path and the normal path, clearing both passwords.
  auto wipe = [&] {
    std::fill(current.begin(), current.end(), '\0');
    std::fill(replacement.begin(), replacement.end(), '\0');
  };
  try {
    replacement = ReadPassword(options.newPassword, "New master password: ", true);
    // False means the current password was refused; that is reported only after both passwords are
    // wiped.
    changed = vault->ChangePassword(current, replacement);
  } catch (...) {
    wipe();
    throw;
  }
  wipe();
  if (!changed) throw CommandFailure("Wrong password");
  // An empty address marks a local vault.
  std::printf(vault->address().empty() ? "changed the master password\n"
                                        : "changed the master password of the shared vault, for every machine\n");
}

}  // namespace

// Shared by import and export. The password is wiped before its result is checked, so a refused
// password is cleared as well.
std::unique_ptr<TVault> OpenUnlocked(const CommandContext& context, const PasswordSource& source) {
  auto vault = TVault::Open(context.vaultPath);
  std::string password = ReadPassword(source, "Master password: ", false);
  bool accepted = vault->Unlock(password);
  std::fill(password.begin(), password.end(), '\0');
  if (!accepted) throw CommandFailure("Wrong password");
  vault->store().Refresh();  // a shared vault's working copy is brought up to date
  return vault;
}

// Both sources bind into the same PasswordSource; ReadPassword decides between them.
void AddPasswordOptions(CLI::App& command, PasswordSource& source) {
  command.add_option("--password-file", source.file, "Read the master password from the first line of FILE");
  command.add_option("--password-fd", source.fd, "Read the master password from an open file descriptor");
}

void InstallVaultCommands(CLI::App& app, CommandContext& context) {
  // Every callback captures the shared_ptr, which keeps the options alive after this function
  // returns. The context is captured by reference, so it must outlive the parse.
  auto options = std::make_shared<VaultOptions>();

  auto* init = app.add_subcommand("init", "Create a new vault protected by a master password");
  AddPasswordOptions(*init, options->password);
  init->add_option("--kdf-ops", options->kdfOps, "Argon2id passes (default: libsodium's moderate cost)");
  init->add_option("--kdf-mem-kib", options->kdfMemKib, "Argon2id memory in KiB (default: moderate cost)");
  init->add_option("--store", options->store,
                   "Keep the vault in a PostgreSQL database (postgresql://...) shared with other machines: "
                   "creates it there, or joins the one there");
  init->add_option("--store-password-file", options->storePassword.file,
                   "Read the database server's password from the first line of FILE (kept beside the vault, "
                   "for the owner only)");
  init->add_option("--store-password-fd", options->storePassword.fd,
                   "Read the database server's password from an open file descriptor");
  init->callback([&context, options] { Init(context, *options); });

  auto* serve = app.add_subcommand("serve", "Serve the vault on the manager socket until SIGTERM or SIGINT");
  serve->add_flag("--unlock", options->unlock, "Ask for the master password and start unlocked");
  serve->add_flag("--create", options->create,
                  "With no vault yet, make one first (its new master password asked twice) and "
                  "start unlocked");
  AddPasswordOptions(*serve, options->password);
  serve->callback([&context, options] { Serve(context, *options); });

  auto* import = app.add_subcommand(
      "import", "Merge a JSON document into the vault, or bring in another program's passwords (--from)");
  import->add_option("file", options->file, "JSON file, or the export --from names")->required();
  import->add_option("--from", options->from,
                     "The file is the password export of chromium, firefox, bitwarden (CSV or "
                     "unencrypted JSON) or keepassxc (CSV): each login becomes a login of its site");
  AddPasswordOptions(*import, options->password);
  import->callback([&context, options] { Import(context, *options); });

  auto* password = app.add_subcommand("password", "Change the master password (on a shared vault, for every machine)");
  AddPasswordOptions(*password, options->password);
  password->add_option("--new-password-file", options->newPassword.file,
                       "Read the new master password from the first line of FILE");
  password->add_option("--new-password-fd", options->newPassword.fd,
                       "Read the new master password from an open file descriptor");
  password->callback([&context, options] { ChangePassword(context, *options); });

  auto* exportCommand = app.add_subcommand("export", "Write the vault's content as JSON (values in the clear)");
  exportCommand->add_option("file", options->file, "JSON file to write (mode 0600), or - for standard output")->required();
  AddPasswordOptions(*exportCommand, options->password);
  exportCommand->callback([&context, options] { Export(context, *options); });
}

}  // namespace pelmora::manager
