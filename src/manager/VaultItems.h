#pragma once
// The vault's content as items: one per row a user thinks of (a setting, a
// profile, a field, one profile's values of one field, a synonym, a binding,
// a record, a default, a page note, the lexicon), each named by a natural
// key that is the same on every machine (names, page keys; never a local
// row id) and carried as bytes. Secret columns travel as they are stored,
// sealed with the vault's key. Requests kept for the manager's own
// interface and the values collected from page lists stay on the machine.
#include <cstdint>
#include <map>
#include <string>

#include "manager/Sqlite.h"

namespace pelmora::manager {

struct VaultItem {
  char kind = 0;    // 's' setting, 'l' lexicon, 'f' field, 'p' profile, 'v' values,
                    // 'y' synonym, 'b' binding, 'r' record, 'd' default, 'n' page note
  std::string key;  // natural key, folded as the vault compares it
  Blob body;
  // Where a record stands among the records of this copy (its row id): a
  // transaction's new records reach other machines in the order they were
  // made, which is the order lists show. 0 for the other kinds.
  std::int64_t order = 0;
};

inline constexpr char kItemRecord = 'r';

// kind + ":" + key: the item's name in maps and hashes.
std::string ItemName(char kind, const std::string& key);

// Every item of the working copy, by ItemName.
std::map<std::string, VaultItem> SnapshotItems(TDatabase& db);
// Writes an item into the working copy (replacing the one of that name).
// False, writing nothing, when the profile or field the item belongs to is
// not in the copy: the item cannot stand there (yet).
bool ApplyItem(TDatabase& db, const VaultItem& item);
// Where an item of this kind stands among a batch: whatever an item names (a
// field, a profile) comes before it.
int DependencyRank(char kind);
// Removes the item of that name from the working copy, if it is there.
void RemoveItem(TDatabase& db, const std::string& name);
// For a record item: its page key and name.
std::pair<std::string, std::string> RecordKeyAndName(const VaultItem& item);

}  // namespace pelmora::manager
