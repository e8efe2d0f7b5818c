#pragma once
// Stored records filed by page key: form cards (kind 0), navigation records
// (kind 1) and mail cards (kind 2). A name is unique within its key whatever
// the kind. The data and the page URL are sealed; a form card also keeps its
// structure in the clear (see docs/vault.md) so pages can be matched while
// the vault is locked. Defaults are per key and kind, for one profile or for
// all profiles (profile 0).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "manager/Vault.h"

namespace pelmora::manager {

inline constexpr std::int64_t kKindFormCard = 0;
inline constexpr std::int64_t kAllProfiles = 0;

struct RecordRow {
  std::int64_t id = 0;
  std::int64_t kind = 0;
  std::string key;
  std::string name;
};

class TRecordStore {
 public:
  explicit TRecordStore(TVault& vault) : vault_(vault), db_(vault.db()) {}

  // All records of a key (of one kind when given), oldest first.
  std::vector<RecordRow> List(const std::string& key, std::optional<std::int64_t> kind = std::nullopt);
  std::vector<RecordRow> All();
  std::optional<RecordRow> Find(const std::string& key, const std::string& name);
  std::optional<RecordRow> FindById(std::int64_t id);

  // Inserts or replaces the record of that key and name; needs the vault unlocked.
  void Save(std::int64_t kind, const std::string& key, const std::string& name, const std::string& url,
            const Blob& data, const Blob& structure);
  // Also drops the defaults that named it; answers whether a record was removed.
  bool Remove(const std::string& key, const std::string& name);

  Blob Data(std::int64_t id);  // unsealed
  std::string Url(std::int64_t id);
  Blob Structure(std::int64_t id);

  void SetDefault(const std::string& key, std::int64_t kind, std::int64_t profile, const std::string& name);
  void DropDefault(const std::string& key, std::int64_t kind, std::int64_t profile);
  // The profile's default, else the all-profiles default, when its record still exists.
  std::string DefaultName(const std::string& key, std::int64_t kind, std::int64_t profile);

  void SetNote(std::int64_t id, const std::string& text);
  std::string Note(std::int64_t id);  // empty when none
  void SetPageNote(const std::string& key, const std::string& caption, const std::string& text);
  // caption, text; nullopt when the page has no note.
  std::optional<std::pair<std::string, std::string>> PageNote(const std::string& key);

 private:
  Blob SealedColumn(const char* sql, std::int64_t id);

  TVault& vault_;
  TDatabase& db_;
};

}  // namespace pelmora::manager
