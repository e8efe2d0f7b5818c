#pragma once
// Default places of the manager's files; each can be overridden by a flag.
#include <string>

namespace pelmora::manager {

// $PELMORA_VAULT, else $XDG_DATA_HOME/pelmora/vault.db, else ~/.local/share/pelmora/vault.db.
std::string DefaultVaultPath();
// Creates the vault's directory (0700) when missing.
void PrepareVaultDirectory(const std::string& vaultPath);

}  // namespace pelmora::manager
