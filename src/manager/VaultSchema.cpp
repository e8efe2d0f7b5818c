#include "manager/VaultSchema.h"

#include <string>

namespace pelmora::manager {

namespace {

// Version n+1 is reached by running kMigrations[n]. Never edit a shipped
// step; add a new one.
constexpr const char* kMigrations[] = {
    // 1: the first layout.
    R"sql(
CREATE TABLE vault_meta(name TEXT PRIMARY KEY, value BLOB NOT NULL);
CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE profiles(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
                      active INTEGER NOT NULL DEFAULT 0);
CREATE TABLE profile_fields(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
                            group_name TEXT NOT NULL, position INTEGER NOT NULL);
CREATE TABLE profile_values(id INTEGER PRIMARY KEY,
                            profile_id INTEGER NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
                            field_id INTEGER NOT NULL REFERENCES profile_fields(id) ON DELETE CASCADE,
                            value BLOB NOT NULL);
CREATE TABLE synonyms(synonym TEXT PRIMARY KEY COLLATE NOCASE,
                      field_id INTEGER NOT NULL REFERENCES profile_fields(id) ON DELETE CASCADE);
CREATE TABLE bindings(page_key TEXT NOT NULL, field_name TEXT NOT NULL COLLATE NOCASE,
                      field_id INTEGER NOT NULL REFERENCES profile_fields(id) ON DELETE CASCADE,
                      PRIMARY KEY(page_key, field_name));
CREATE TABLE records(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, page_key TEXT NOT NULL,
                     name TEXT NOT NULL COLLATE NOCASE, structure BLOB, url BLOB NOT NULL, data BLOB NOT NULL,
                     note BLOB, UNIQUE(page_key, name));
CREATE TABLE defaults(page_key TEXT NOT NULL, kind INTEGER NOT NULL, profile_id INTEGER NOT NULL,
                      name TEXT NOT NULL, PRIMARY KEY(page_key, kind, profile_id));
CREATE TABLE page_notes(page_key TEXT PRIMARY KEY, caption TEXT NOT NULL, text BLOB NOT NULL);
CREATE TABLE lexicon(id INTEGER PRIMARY KEY CHECK(id = 1), data BLOB NOT NULL);
)sql",
    // 2: requests kept for the manager's own user interface, values collected
    // from page lists, and a look-up index for the per-kind record lists.
    R"sql(
CREATE TABLE manager_requests(id INTEGER PRIMARY KEY, text TEXT NOT NULL, page_key TEXT NOT NULL,
                              name TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE collected_values(id INTEGER PRIMARY KEY, value BLOB NOT NULL);
CREATE INDEX records_by_kind ON records(kind, page_key);
)sql",
    // 3: for a working copy of a shared vault, the version of each item as
    // last agreed with the shared store (see docs/vault.md).
    R"sql(
CREATE TABLE shared_items(name TEXT PRIMARY KEY, id BLOB NOT NULL UNIQUE, version INTEGER NOT NULL,
                          hash BLOB NOT NULL);
)sql",
    // 4: a working copy brings the whole shared vault in once more. Copies
    // that applied a batch in the order of its writes skipped the values of
    // a profile rewritten after them and counted them as agreed; brought in
    // again, in dependency order, they are back before the copy's next write
    // could publish their removal.
    R"sql(
DELETE FROM vault_meta WHERE name = 'shared_seq';
)sql",
};

constexpr int kVersions = static_cast<int>(std::size(kMigrations));

int UserVersion(TDatabase& db) {
  auto s = db.Prepare("PRAGMA user_version");
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

}  // namespace

int CurrentSchemaVersion() { return kVersions; }

void MigrateSchema(TDatabase& db) {
  int version = UserVersion(db);
  if (version > kVersions) {
    throw SqliteError("the vault was written by a newer Pelmora (schema " + std::to_string(version) + ")");
  }
  for (; version < kVersions; ++version) {
    db.Transaction([&] {
      if (UserVersion(db) > version) return;  // another process took this step first
      db.Exec(kMigrations[version]);
      // PRAGMA takes no bound parameters; the number is this program's own constant.
      std::string bump = "PRAGMA user_version=" + std::to_string(version + 1);
      db.Exec(bump.c_str());
    });
  }
}

}  // namespace pelmora::manager
