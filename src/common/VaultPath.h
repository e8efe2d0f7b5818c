#pragma once
// Where the user's vault is by default, for the manager and for a browsing
// session that starts one.
#include <string>

namespace pelmora {

// $PELMORA_VAULT, else $XDG_DATA_HOME/pelmora/vault.db, else ~/.local/share/pelmora/vault.db.
std::string DefaultVaultPath();

}  // namespace pelmora
