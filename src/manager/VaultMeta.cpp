/*
 * Reads and writes named blobs in the vault_meta table. PutMeta stores by name, FindMeta gives
 * nothing for an absent name, and GetMeta turns that absence into a SqliteError.
 */
#include "manager/VaultMeta.h"

namespace pelmora::manager {

void PutMeta(TDatabase& db, const char* name, const Blob& value) {
  // INSERT OR REPLACE on the name primary key means putting the same name again overwrites the
  // earlier value.
  db.Prepare("INSERT OR REPLACE INTO vault_meta(name, value) VALUES(?1, ?2)").Bind(1, std::string(name)).Bind(2, value).Run();
}

std::optional<Blob> FindMeta(TDatabase& db, const char* name) {
  auto s = db.Prepare("SELECT value FROM vault_meta WHERE name = ?1");
  s.Bind(1, std::string(name));
  if (!s.Step()) return std::nullopt;
  return s.BlobAt(0);
}

Blob GetMeta(TDatabase& db, const char* name) {
  auto value = FindMeta(db, name);
  if (!value) throw SqliteError(std::string("the vault lacks its ") + name + "; it was not made by pelmora-manager init");
  return *value;
}

}  // namespace pelmora::manager
