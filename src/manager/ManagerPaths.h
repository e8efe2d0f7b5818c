#pragma once
// Default places of the manager's files; each can be overridden by a flag.
#include <string>

#include "common/VaultPath.h"

namespace pelmora::manager {

// The default vault: common/VaultPath.h.
using pelmora::DefaultVaultPath;
// Creates the vault's directory (0700) when missing.
void PrepareVaultDirectory(const std::string& vaultPath);

}  // namespace pelmora::manager
