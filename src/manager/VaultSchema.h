#pragma once
// The vault's schema, versioned with SQLite's user_version: each migration
// takes the file one version up inside one transaction, so an old vault is
// brought up to date when opened and a vault from a newer program is refused.
#include "manager/Sqlite.h"

namespace pelmora::manager {

int CurrentSchemaVersion();
// Raises for a file whose version is newer than this program knows.
void MigrateSchema(TDatabase& db);

}  // namespace pelmora::manager
