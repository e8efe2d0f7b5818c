#pragma once
// vault_meta: the working copy's named values that are not content (key
// material, the shared store's address and position).
#include <optional>
#include <string>

#include "manager/Sqlite.h"

namespace pelmora::manager {

void PutMeta(TDatabase& db, const char* name, const Blob& value);
// Raises when the vault lacks it.
Blob GetMeta(TDatabase& db, const char* name);
std::optional<Blob> FindMeta(TDatabase& db, const char* name);

}  // namespace pelmora::manager
