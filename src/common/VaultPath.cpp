/*
 * Picks the vault file from PELMORA_VAULT, then XDG_DATA_HOME, then HOME, and treats an empty
 * variable like an unset one. Without HOME, the path is relative to the working directory.
 */
#include "common/VaultPath.h"

#include <cstdlib>

namespace pelmora {

std::string DefaultVaultPath() {
  if (const char* path = std::getenv("PELMORA_VAULT"); path && *path) return path;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::string(data) + "/pelmora/vault.db";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/pelmora/vault.db";
}

}  // namespace pelmora
