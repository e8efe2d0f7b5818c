/*
 * Reads and writes profiles, profile fields, sealed per-profile values, field synonyms and
 * page-field bindings through the vault's database, always with bound parameters. Find resolves an
 * empty name to the active profile. Select, Remove and the profile commands therefore reject an
 * empty name explicitly. Select keeps one profile active, Add activates a profile when none is
 * active, and Remove promotes the lowest remaining id. Values go through the vault's
 * SealText/OpenText under one label and require the vault unlocked.
 */
#include "manager/ProfileStore.h"

namespace pelmora::manager {

namespace {

// The same label is passed when sealing and when opening profile values, tying each sealed value
// to this column.
constexpr const char* kValueLabel = "profile_values.value";

}  // namespace

std::vector<std::string> TProfileStore::Names() {
  std::vector<std::string> names;
  auto s = db_.Prepare("SELECT name FROM profiles ORDER BY id");
  while (s.Step()) names.push_back(s.Text(0));
  return names;
}

std::string TProfileStore::ActiveName() {
  // If several rows were flagged active, the lowest id wins; with none, the result is an empty
  // string.
  auto s = db_.Prepare("SELECT name FROM profiles WHERE active = 1 ORDER BY id LIMIT 1");
  return s.Step() ? s.Text(0) : std::string();
}

std::optional<std::int64_t> TProfileStore::Find(const std::string& name) {
  auto s = name.empty() ? db_.Prepare("SELECT id FROM profiles WHERE active = 1 ORDER BY id LIMIT 1")
                        : db_.Prepare("SELECT id FROM profiles WHERE name = ?1");
  if (!name.empty()) s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

void TProfileStore::Select(const std::string& name) {
  auto id = Find(name);
  if (!id || name.empty()) throw std::runtime_error("no profile is named \"" + name + "\"");
  // (id = ?1) evaluates to 1 for the chosen row and 0 for all others, so one statement leaves
  // exactly it active: ids 1, 2, 3 selecting 2 give 0, 1, 0.
  db_.Prepare("UPDATE profiles SET active = (id = ?1)").Bind(1, *id).Run();
}

std::int64_t TProfileStore::Add(const std::string& name) {
  if (name.empty()) throw std::runtime_error("a profile needs a name");
  if (Find(name)) throw std::runtime_error("a profile named \"" + name + "\" exists already");
  // Find({}) looks for an active profile; the new row becomes active (1) only when none is active,
  // otherwise 0.
  bool first = !Find({});
  db_.Prepare("INSERT INTO profiles(name, active) VALUES(?1, ?2)").Bind(1, name).Bind(2, std::int64_t{first}).Run();
  return db_.LastInsertId();
}

void TProfileStore::Remove(const std::string& name) {
  auto id = Find(name);
  if (!id || name.empty()) throw std::runtime_error("no profile is named \"" + name + "\"");
  // The profile's defaults rows are deleted before the profile row itself.
  db_.Prepare("DELETE FROM defaults WHERE profile_id = ?1").Bind(1, *id).Run();
  db_.Prepare("DELETE FROM profiles WHERE id = ?1").Bind(1, *id).Run();
  // If the removed profile was the active one, the lowest remaining id takes over; on an empty
  // table the subquery is NULL and nothing is updated.
  if (!Find({})) db_.Exec("UPDATE profiles SET active = 1 WHERE id = (SELECT MIN(id) FROM profiles)");
}

std::vector<ProfileField> TProfileStore::Fields() {
  std::vector<ProfileField> fields;
  auto s = db_.Prepare("SELECT id, name, group_name FROM profile_fields ORDER BY position, id");
  while (s.Step()) fields.push_back({s.Int(0), s.Text(1), s.Text(2)});
  return fields;
}

// Binds args to ?1..?n in order and reads only the first row, which must have the columns id,
// name, group.
std::optional<ProfileField> TProfileStore::FieldWhere(const char* sql, const std::vector<std::string>& args) {
  auto s = db_.Prepare(sql);
  for (std::size_t i = 0; i < args.size(); ++i) s.Bind(static_cast<int>(i + 1), args[i]);
  if (!s.Step()) return std::nullopt;
  return ProfileField{s.Int(0), s.Text(1), s.Text(2)};
}

std::optional<ProfileField> TProfileStore::FindField(const std::string& name) {
  return FieldWhere("SELECT id, name, group_name FROM profile_fields WHERE name = ?1", {name});
}

std::int64_t TProfileStore::EnsureField(const std::string& name, const std::string& group) {
  // An existing field is returned as is, even when it sits in a different group than the one asked
  // for.
  if (auto field = FindField(name)) return field->id;
  if (name.empty()) throw std::runtime_error("a profile field needs a name");
  // Appends at the end: position is the current maximum plus one, or 0 for the first field since
  // COALESCE yields -1.
  db_.Prepare(
         "INSERT INTO profile_fields(name, group_name, position) "
         "VALUES(?1, ?2, (SELECT COALESCE(MAX(position), -1) + 1 FROM profile_fields))")
      .Bind(1, name)
      .Bind(2, group)
      .Run();
  return db_.LastInsertId();
}

std::vector<std::string> TProfileStore::Values(std::int64_t profile, std::int64_t field) {
  if (!vault_.Unlocked()) throw VaultLocked();
  std::vector<std::string> values;
  auto s = db_.Prepare("SELECT value FROM profile_values WHERE profile_id = ?1 AND field_id = ?2 ORDER BY id");
  s.Bind(1, profile).Bind(2, field);
  while (s.Step()) values.push_back(vault_.OpenText(s.BlobAt(0), kValueLabel));
  return values;
}

bool TProfileStore::AddValue(std::int64_t profile, std::int64_t field, const std::string& value) {
  // Dedupes by opening every stored value of the field, so ReplaceValues with ["a", "a"] stores a
  // single "a".
  for (const auto& existing : Values(profile, field)) {
    if (existing == value) return false;
  }
  db_.Prepare("INSERT INTO profile_values(profile_id, field_id, value) VALUES(?1, ?2, ?3)")
      .Bind(1, profile)
      .Bind(2, field)
      .Bind(3, vault_.SealText(value, kValueLabel))
      .Run();
  return true;
}

void TProfileStore::ReplaceValues(std::int64_t profile, std::int64_t field, const std::vector<std::string>& values) {
  if (!vault_.Unlocked()) throw VaultLocked();
  // Deletes first, then re-adds the values in order; both steps run within the caller's
  // transaction.
  db_.Prepare("DELETE FROM profile_values WHERE profile_id = ?1 AND field_id = ?2").Bind(1, profile).Bind(2, field).Run();
  for (const auto& value : values) AddValue(profile, field, value);
}

void TProfileStore::PutSynonym(std::int64_t field, const std::string& synonym) {
  // An empty synonym is ignored without error.
  if (synonym.empty()) return;
  // On a repeated synonym the upsert moves it to the new field, so each synonym maps to one field.
  db_.Prepare("INSERT INTO synonyms(synonym, field_id) VALUES(?1, ?2) ON CONFLICT(synonym) DO UPDATE SET field_id = ?2")
      .Bind(1, synonym)
      .Bind(2, field)
      .Run();
}

std::optional<ProfileField> TProfileStore::FieldForSynonym(const std::string& name) {
  return FieldWhere(
      "SELECT f.id, f.name, f.group_name FROM synonyms s JOIN profile_fields f ON f.id = s.field_id "
      "WHERE s.synonym = ?1",
      {name});
}

std::vector<std::pair<std::string, std::string>> TProfileStore::Synonyms() {
  std::vector<std::pair<std::string, std::string>> list;
  auto s = db_.Prepare(
      "SELECT s.synonym, f.name FROM synonyms s JOIN profile_fields f ON f.id = s.field_id ORDER BY s.synonym");
  while (s.Step()) list.emplace_back(s.Text(0), s.Text(1));
  return list;
}

void TProfileStore::PutBinding(const std::string& pageKey, const std::string& fieldName, std::int64_t field) {
  if (fieldName.empty()) return;
  // One binding per page key and page field name; binding again replaces the target field.
  db_.Prepare(
         "INSERT INTO bindings(page_key, field_name, field_id) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(page_key, field_name) DO UPDATE SET field_id = ?3")
      .Bind(1, pageKey)
      .Bind(2, fieldName)
      .Bind(3, field)
      .Run();
}

std::optional<ProfileField> TProfileStore::FieldForBinding(const std::string& pageKey, const std::string& fieldName) {
  return FieldWhere(
      "SELECT f.id, f.name, f.group_name FROM bindings b JOIN profile_fields f ON f.id = b.field_id "
      "WHERE b.page_key = ?1 AND b.field_name = ?2",
      {pageKey, fieldName});
}

}  // namespace pelmora::manager
