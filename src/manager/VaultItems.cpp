/*
 * Turns the working copy's tables into VaultItems named by natural keys, and writes such items
 * back. SnapshotItems reads every synced table into a map keyed by ItemName. Each body is the CBOR
 * of a small JSON object with one-letter fields, and sealed columns ride in it as JSON binary,
 * untouched. ApplyItem decodes a body and upserts its rows; RemoveItem splits a name back into key
 * parts and deletes the matching rows. Items that refer to a profile or field need it present
 * first, and DependencyRank gives that order.
 */
#include "manager/VaultItems.h"

#include <nlohmann/json.hpp>

namespace pelmora::manager {

namespace {

using json = nlohmann::json;

// Separates the parts of a composite key; Split cuts at every occurrence of this byte.
constexpr char kSeparator = '\x1f';

// The vault compares names without ASCII case (SQLite's NOCASE).
std::string Fold(std::string text) {
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& part : parts) {
    // The separator only goes between parts, so Join({"a", ""}) is "a" followed by one separator,
    // and Split gives back {"a", ""}.
    if (!out.empty()) out += kSeparator;
    out += part;
  }
  return out;
}

std::vector<std::string> Split(const std::string& key) {
  // Starting with one empty part means a key with n separators yields n+1 parts, and an empty key
  // yields one empty part.
  std::vector<std::string> parts(1);
  for (char c : key) {
    if (c == kSeparator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

json Bin(const Blob& bytes) { return json::binary(bytes); }
// JSON null stands for a NULL column. Here it becomes an empty Blob, so ApplyItem's bytes helper
// checks for null itself before binding.
Blob BinOf(const json& value) { return value.is_null() ? Blob() : Blob(value.get_binary().begin(), value.get_binary().end()); }
json Nullable(TStatement& s, int column) { return s.IsNull(column) ? json() : Bin(s.BlobAt(column)); }

void Put(std::map<std::string, VaultItem>& items, char kind, const std::string& key, const json& body,
         std::int64_t order = 0) {
  auto cbor = json::to_cbor(body);
  // A later item with the same name overwrites the earlier one in the map.
  items[ItemName(kind, key)] = VaultItem{kind, key, Blob(cbor.begin(), cbor.end()), order};
}

void Settings(TDatabase& db, std::map<std::string, VaultItem>& items) {
  auto s = db.Prepare("SELECT name, value FROM settings");
  while (s.Step()) Put(items, 's', s.Text(0), {{"v", s.Text(1)}});
  auto l = db.Prepare("SELECT data FROM lexicon WHERE id = 1");
  // The lexicon is a single row with id 1, so its key is empty and its name is "l:".
  if (l.Step()) Put(items, 'l', "", {{"d", Bin(l.BlobAt(0))}});
}

void Profiles(TDatabase& db, std::map<std::string, VaultItem>& items) {
  auto f = db.Prepare("SELECT name, group_name, position FROM profile_fields");
  while (f.Step()) Put(items, 'f', Fold(f.Text(0)), {{"n", f.Text(0)}, {"g", f.Text(1)}, {"o", f.Int(2)}});
  auto p = db.Prepare("SELECT name, active FROM profiles");
  while (p.Step()) Put(items, 'p', Fold(p.Text(0)), {{"n", p.Text(0)}, {"a", p.Int(1)}});
  auto v = db.Prepare(
      "SELECT p.name, f.name, v.value FROM profile_values v JOIN profiles p ON p.id = v.profile_id "
      "JOIN profile_fields f ON f.id = v.field_id ORDER BY v.profile_id, v.field_id, v.id");
  // Gathers all values of one profile and field into one 'v' item. The ORDER BY keeps each array
  // in row order.
  std::map<std::string, json> values;
  while (v.Step()) {
    json& body = values[Join({Fold(v.Text(0)), Fold(v.Text(1))})];
    if (body.is_null()) body = {{"p", v.Text(0)}, {"f", v.Text(1)}, {"v", json::array()}};
    body["v"].push_back(Bin(v.BlobAt(2)));
  }
  for (const auto& [key, body] : values) Put(items, 'v', key, body);
  auto y = db.Prepare("SELECT s.synonym, f.name FROM synonyms s JOIN profile_fields f ON f.id = s.field_id");
  while (y.Step()) Put(items, 'y', Fold(y.Text(0)), {{"s", y.Text(0)}, {"f", y.Text(1)}});
  auto b = db.Prepare("SELECT b.page_key, b.field_name, f.name FROM bindings b JOIN profile_fields f ON f.id = b.field_id");
  while (b.Step()) {
    // A binding's page key is kept as is; only its field name is folded.
    Put(items, 'b', Join({b.Text(0), Fold(b.Text(1))}), {{"k", b.Text(0)}, {"n", b.Text(1)}, {"f", b.Text(2)}});
  }
}

void Records(TDatabase& db, std::map<std::string, VaultItem>& items) {
  auto r = db.Prepare("SELECT page_key, name, kind, structure, url, data, note, id FROM records");
  while (r.Step()) {
    // Column 7 is the row id, carried as the item's order so that new records can be applied in
    // the order they were made.
    Put(items, kItemRecord, Join({r.Text(0), Fold(r.Text(1))}),
        {{"k", r.Text(0)}, {"n", r.Text(1)}, {"t", r.Int(2)}, {"s", Nullable(r, 3)}, {"u", Bin(r.BlobAt(4))},
         {"d", Bin(r.BlobAt(5))}, {"o", Nullable(r, 6)}},
        r.Int(7));
  }
  auto d = db.Prepare(
      "SELECT d.page_key, d.kind, coalesce(p.name, ''), d.name FROM defaults d LEFT JOIN profiles p ON p.id = d.profile_id");
  while (d.Step()) {
    // The kind goes into the key as decimal text; RemoveItem parses it back with stoll.
    Put(items, 'd', Join({d.Text(0), std::to_string(d.Int(1)), Fold(d.Text(2))}),
        {{"k", d.Text(0)}, {"t", d.Int(1)}, {"p", d.Text(2)}, {"n", d.Text(3)}});
  }
  auto n = db.Prepare("SELECT page_key, caption, text FROM page_notes");
  while (n.Step()) Put(items, 'n', n.Text(0), {{"k", n.Text(0)}, {"c", n.Text(1)}, {"x", Bin(n.BlobAt(2))}});
}

std::optional<std::int64_t> IdOf(TDatabase& db, const char* sql, const std::string& name) {
  auto s = db.Prepare(sql);
  s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

std::optional<std::int64_t> ProfileId(TDatabase& db, const std::string& name) {
  return IdOf(db, "SELECT id FROM profiles WHERE name = ?1", name);
}

std::optional<std::int64_t> FieldId(TDatabase& db, const std::string& name) {
  return IdOf(db, "SELECT id FROM profile_fields WHERE name = ?1", name);
}

// The profile a default names: 0 for all profiles; nullopt when it is gone here.
std::optional<std::int64_t> DefaultProfile(TDatabase& db, const std::string& name) {
  // An empty name means the default is for all profiles, stored as profile id 0; otherwise a
  // missing profile answers nullopt.
  if (name.empty()) return 0;
  return ProfileId(db, name);
}

}  // namespace

std::string ItemName(char kind, const std::string& key) { return std::string(1, kind) + ":" + key; }

int DependencyRank(char kind) {
  // Settings, lexicon, fields and profiles come before the values, synonyms, bindings and defaults
  // that refer to them. An unknown kind ranks last, at 10.
  static const std::string kOrder = "slfpvybrdn";
  auto at = kOrder.find(kind);
  return at == std::string::npos ? static_cast<int>(kOrder.size()) : static_cast<int>(at);
}

std::map<std::string, VaultItem> SnapshotItems(TDatabase& db) {
  std::map<std::string, VaultItem> items;
  Settings(db, items);
  Profiles(db, items);
  Records(db, items);
  return items;
}

std::pair<std::string, std::string> RecordKeyAndName(const VaultItem& item) {
  // at() throws when the body lacks either field.
  json body = json::from_cbor(item.body);
  return {body.at("k").get<std::string>(), body.at("n").get<std::string>()};
}

bool ApplyItem(TDatabase& db, const VaultItem& item) {
  json b = json::from_cbor(item.body);
  auto text = [&](const char* name) { return b.at(name).get<std::string>(); };
  // Binds NULL for a JSON null and the bytes otherwise, so the nullable record columns keep their
  // NULLs.
  auto bytes = [&](const char* name, TStatement& s, int index) -> TStatement& {
    return b.at(name).is_null() ? s.BindNull(index) : s.Bind(index, BinOf(b.at(name)));
  };
  switch (item.kind) {
    case 's':
      db.Prepare("INSERT OR REPLACE INTO settings(name, value) VALUES(?1, ?2)").Bind(1, item.key).Bind(2, text("v")).Run();
      return true;
    case 'l':
      db.Prepare("INSERT OR REPLACE INTO lexicon(id, data) VALUES(1, ?1)").Bind(1, BinOf(b.at("d"))).Run();
      return true;
    case 'f':
      // An upsert rather than INSERT OR REPLACE keeps the row's id, so values, synonyms and
      // bindings that point at it stay attached. SET name = ?1 adopts the incoming spelling when
      // the conflict matched a differently cased name.
      db.Prepare(
            "INSERT INTO profile_fields(name, group_name, position) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(name) DO UPDATE SET name = ?1, group_name = ?2, position = ?3")
          .Bind(1, text("n")).Bind(2, text("g")).Bind(3, b.at("o").get<std::int64_t>()).Run();
      return true;
    case 'p':
      db.Prepare("INSERT INTO profiles(name, active) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET name = ?1, active = ?2")
          .Bind(1, text("n")).Bind(2, b.at("a").get<std::int64_t>()).Run();
      return true;
    case 'v': {
      auto profile = ProfileId(db, text("p"));
      auto field = FieldId(db, text("f"));
      // Nothing is written when the profile or field is missing; the false answer tells the caller
      // that this item cannot stand here yet.
      if (!profile || !field) return false;
      // Deleting before inserting makes the stored list exactly the item's array, so values
      // removed on another machine disappear here too.
      db.Prepare("DELETE FROM profile_values WHERE profile_id = ?1 AND field_id = ?2").Bind(1, *profile).Bind(2, *field).Run();
      for (const auto& value : b.at("v")) {
        db.Prepare("INSERT INTO profile_values(profile_id, field_id, value) VALUES(?1, ?2, ?3)")
            .Bind(1, *profile).Bind(2, *field).Bind(3, BinOf(value)).Run();
      }
      return true;
    }
    case 'y': {
      auto field = FieldId(db, text("f"));
      if (!field) return false;
      db.Prepare("INSERT OR REPLACE INTO synonyms(synonym, field_id) VALUES(?1, ?2)").Bind(1, text("s")).Bind(2, *field).Run();
      return true;
    }
    case 'b': {
      auto field = FieldId(db, text("f"));
      if (!field) return false;
      db.Prepare("INSERT OR REPLACE INTO bindings(page_key, field_name, field_id) VALUES(?1, ?2, ?3)")
          .Bind(1, text("k")).Bind(2, text("n")).Bind(3, *field).Run();
      return true;
    }
    case kItemRecord: {
      // Upserting on (page_key, name) keeps the record's local row id, and the new spelling of the
      // name is taken on a case-only conflict.
      auto s = db.Prepare(
          "INSERT INTO records(page_key, name, kind, structure, url, data, note) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) "
          "ON CONFLICT(page_key, name) DO UPDATE SET name = ?2, kind = ?3, structure = ?4, url = ?5, data = ?6, note = ?7");
      s.Bind(1, text("k")).Bind(2, text("n")).Bind(3, b.at("t").get<std::int64_t>());
      bytes("s", s, 4);
      bytes("u", s, 5);
      bytes("d", s, 6);
      bytes("o", s, 7);
      s.Run();
      return true;
    }
    case 'd': {
      // A default whose profile is not in this copy is skipped and answers false.
      auto profile = DefaultProfile(db, text("p"));
      if (!profile) return false;
      db.Prepare("INSERT OR REPLACE INTO defaults(page_key, kind, profile_id, name) VALUES(?1, ?2, ?3, ?4)")
          .Bind(1, text("k")).Bind(2, b.at("t").get<std::int64_t>()).Bind(3, *profile).Bind(4, text("n")).Run();
      return true;
    }
    case 'n':
      db.Prepare("INSERT OR REPLACE INTO page_notes(page_key, caption, text) VALUES(?1, ?2, ?3)")
          .Bind(1, text("k")).Bind(2, text("c")).Bind(3, BinOf(b.at("x"))).Run();
      return true;
    default:
      // An unknown kind throws rather than being dropped.
      throw SqliteError(std::string("an item of an unknown kind came from the shared vault: ") + item.kind);
  }
}

void RemoveItem(TDatabase& db, const std::string& name) {
  // A name needs at least the kind and the colon; the key starts after those two characters.
  if (name.size() < 2) return;
  char kind = name[0];
  auto parts = Split(name.substr(2));
  // Parts beyond those present read as empty strings instead of indexing out of range.
  auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  switch (kind) {
    case 's':
      db.Prepare("DELETE FROM settings WHERE name = ?1").Bind(1, part(0)).Run();
      return;
    case 'l':
      // The lexicon has a single row, so every row is removed.
      db.Exec("DELETE FROM lexicon");
      return;
    case 'f':
      db.Prepare("DELETE FROM profile_fields WHERE name = ?1").Bind(1, part(0)).Run();
      return;
    case 'p':
      db.Prepare("DELETE FROM profiles WHERE name = ?1").Bind(1, part(0)).Run();
      return;
    case 'v':
      db.Prepare(
            "DELETE FROM profile_values WHERE profile_id IN (SELECT id FROM profiles WHERE name = ?1) "
            "AND field_id IN (SELECT id FROM profile_fields WHERE name = ?2)")
          .Bind(1, part(0)).Bind(2, part(1)).Run();
      return;
    case 'y':
      db.Prepare("DELETE FROM synonyms WHERE synonym = ?1").Bind(1, part(0)).Run();
      return;
    case 'b':
      db.Prepare("DELETE FROM bindings WHERE page_key = ?1 AND field_name = ?2").Bind(1, part(0)).Bind(2, part(1)).Run();
      return;
    case kItemRecord:
      db.Prepare("DELETE FROM records WHERE page_key = ?1 AND name = ?2").Bind(1, part(0)).Bind(2, part(1)).Run();
      return;
    case 'd': {
      // part(2) is the folded profile name and is matched by name. An empty part means profile id
      // 0, and a profile that is gone leaves nothing to delete.
      auto profile = DefaultProfile(db, part(2));
      if (!profile) return;
      db.Prepare("DELETE FROM defaults WHERE page_key = ?1 AND kind = ?2 AND profile_id = ?3")
          .Bind(1, part(0)).Bind(2, static_cast<std::int64_t>(std::stoll(part(1)))).Bind(3, *profile).Run();
      return;
    }
    case 'n':
      db.Prepare("DELETE FROM page_notes WHERE page_key = ?1").Bind(1, part(0)).Run();
      return;
    default:
      return;
  }
}

}  // namespace pelmora::manager
