/*
 * Converts a vault to and from one JSON document. ExportVault reads fields, profiles with values,
 * synonyms, records with defaults, page notes, settings and the lexicon through the stores;
 * ImportVault reads the same members back inside one database transaction, creating fields before
 * profiles use them and profiles before record defaults name them. A missing member reads as an
 * empty list or object. JSON type errors leave as a single runtime_error.
 */
#include "manager/JsonExchange.h"

#include <sodium.h>

#include "common/Lexicon.h"
#include "manager/CardStructure.h"
#include "manager/LexiconJson.h"
#include "manager/LexiconStore.h"
#include "manager/ProfileStore.h"
#include "manager/RecordStore.h"
#include "manager/Settings.h"

namespace pelmora::manager {

namespace {

using nlohmann::json;

// Checked on import before anything else is read.
constexpr const char* kFormat = "pelmora-vault";
// The index is the record kind number: ExportRecords indexes by row.kind and KindOf answers the
// position, so the order must match the stored kinds.
constexpr const char* kKindNames[] = {"form", "navigation", "mail"};

// The encoded length includes a terminating zero, which is cut off: 3 bytes need 5 characters,
// leaving 4 of text.
std::string Base64(const Blob& bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

Blob FromBase64(const std::string& text) {
  // Decoded data is never longer than its base64 text, so text.size() bytes suffice; the result is
  // cut to the decoded length. No characters are ignored, so any stray character rejects the whole
  // text.
  Blob bytes(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw std::runtime_error("not valid base64 data in the document");
  }
  bytes.resize(length);
  return bytes;
}

// A member of the document, or an empty one of the kind when it is missing.
const json& Member(const json& doc, const char* name, bool object) {
  static const json kNoArray = json::array();
  static const json kNoObject = json::object();
  auto it = doc.find(name);
  if (it != doc.end()) return *it;
  return object ? kNoObject : kNoArray;
}

std::int64_t KindOf(const std::string& name) {
  for (std::int64_t kind = 0; kind < 3; ++kind) {
    if (name == kKindNames[kind]) return kind;
  }
  // Any name other than the three raises, which aborts the whole import.
  throw std::runtime_error("unknown record kind \"" + name + "\" (form, navigation or mail)");
}

json ExportProfiles(TProfileStore& profiles) {
  json list = json::array();
  std::string active = profiles.ActiveName();
  for (const auto& name : profiles.Names()) {
    std::int64_t id = *profiles.Find(name);
    json values = json::object();
    for (const auto& field : profiles.Fields()) {
      auto v = profiles.Values(id, field.id);
      // Only fields with at least one value are written; an empty profile gets an empty values
      // object.
      if (!v.empty()) values[field.name] = v;
    }
    list.push_back({{"name", name}, {"active", name == active}, {"values", values}});
  }
  return list;
}

json ExportRecords(TDatabase& db, TProfileStore& profiles, TRecordStore& records) {
  json list = json::array();
  for (const auto& row : records.All()) {
    json defaults = json::array();
    // One row per default; kAllProfiles is written as "*" and any other profile id as its name.
    auto s = db.Prepare("SELECT profile_id FROM defaults WHERE page_key = ?1 AND kind = ?2 AND name = ?3");
    s.Bind(1, row.key).Bind(2, row.kind).Bind(3, row.name);
    while (s.Step()) {
      std::int64_t profile = s.Int(0);
      if (profile == kAllProfiles) {
        defaults.push_back("*");
        continue;
      }
      // Names are looked up by scanning every profile, so a profile id no name maps to is left
      // out.
      for (const auto& name : profiles.Names()) {
        if (profiles.Find(name) == profile) defaults.push_back(name);
      }
    }
    list.push_back({{"kind", kKindNames[row.kind]}, {"key", row.key}, {"name", row.name},
                    {"url", records.Url(row.id)}, {"data", Base64(records.Data(row.id))},
                    {"note", records.Note(row.id)}, {"defaults", defaults}});
  }
  return list;
}

void ImportProfiles(TProfileStore& profiles, const json& list) {
  for (const auto& item : list) {
    std::string name = item.at("name").get<std::string>();
    // An existing non-empty name reuses its profile; a new or empty name always goes to Add.
    std::int64_t id = profiles.Find(name) && !name.empty() ? *profiles.Find(name) : profiles.Add(name);
    for (const auto& [field, values] : Member(item, "values", true).items()) {
      // Each listed field's values replace the stored ones; a field not yet known is created in
      // the Custom group.
      profiles.ReplaceValues(id, profiles.EnsureField(field, "Custom"), values.get<std::vector<std::string>>());
    }
    // Select runs for each item marked active, so the last one marked in the list ends up
    // selected.
    if (item.value("active", false)) profiles.Select(name);
  }
}

void ImportRecords(TProfileStore& profiles, TRecordStore& records, const json& list) {
  for (const auto& item : list) {
    std::int64_t kind = KindOf(item.at("kind").get<std::string>());
    std::string key = item.at("key").get<std::string>(), name = item.at("name").get<std::string>();
    Blob data = FromBase64(item.at("data").get<std::string>());
    Blob structure;
    if (kind == kKindFormCard) {
      // The form set is parsed and its card structure derived from it; invalid data raises and
      // aborts the import.
      auto set = ParseFormSet(data);
      if (!set) throw std::runtime_error("the form card \"" + name + "\" is not a valid form set");
      structure = FormSetBytes(CardStructure(*set));
    }
    records.Save(kind, key, name, item.value("url", std::string()), data, structure);
    // Looked up again after Save to get the id that SetNote needs.
    auto row = records.Find(key, name);
    records.SetNote(row->id, item.value("note", std::string()));
    for (const auto& who : Member(item, "defaults", false)) {
      std::string profile = who.get<std::string>();
      // "*" stands for every profile; any other name must exist, counting profiles this document
      // added, since ImportProfiles ran first.
      auto id = profile == "*" ? std::optional<std::int64_t>(kAllProfiles) : profiles.Find(profile);
      if (!id || profile.empty()) throw std::runtime_error("no profile \"" + profile + "\" for a default");
      records.SetDefault(key, kind, *id, name);
    }
  }
}

}  // namespace

json ExportVault(TVault& vault) {
  // A locked vault raises VaultLocked before any store is opened.
  if (!vault.Unlocked()) throw VaultLocked();
  TDatabase& db = vault.db();
  TProfileStore profiles(vault);
  TRecordStore records(vault);
  json doc = {{"format", kFormat}, {"version", 1}};
  json fields = json::array();
  for (const auto& field : profiles.Fields()) fields.push_back({{"name", field.name}, {"group", field.group}});
  doc["fields"] = fields;
  doc["profiles"] = ExportProfiles(profiles);
  json synonyms = json::object();
  for (const auto& [synonym, field] : profiles.Synonyms()) synonyms[synonym] = field;
  doc["synonyms"] = synonyms;
  doc["records"] = ExportRecords(db, profiles, records);
  json notes = json::array();
  auto s = db.Prepare("SELECT page_key FROM page_notes ORDER BY page_key");
  while (s.Step()) {
    auto note = records.PageNote(s.Text(0));
    notes.push_back({{"key", s.Text(0)}, {"caption", note->first}, {"text", note->second}});
  }
  doc["pageNotes"] = notes;
  json settings = json::object();
  auto t = db.Prepare("SELECT name, value FROM settings WHERE name <> ?1 ORDER BY name");
  // The lexicon revision is left out; StoreLexicon bumps the importing vault's own counter when
  // the lexicon is brought in.
  t.Bind(1, std::string(setting::kLexiconRevision));
  while (t.Step()) settings[t.Text(0)] = t.Text(1);
  doc["settings"] = settings;
  doc["lexicon"] = LexiconToJson(LoadLexicon(db));
  return doc;
}

void ImportVault(TVault& vault, const json& doc) {
  if (!vault.Unlocked()) throw VaultLocked();
  try {
    if (doc.value("format", std::string()) != kFormat) throw std::runtime_error("not a Pelmora vault document");
    TDatabase& db = vault.db();
    TProfileStore profiles(vault);
    TRecordStore records(vault);
    // Everything below runs in one transaction, so a raise part way through leaves none of the
    // document merged.
    db.Transaction([&] {
      for (const auto& field : Member(doc, "fields", false)) {
        profiles.EnsureField(field.at("name").get<std::string>(), field.value("group", std::string("Custom")));
      }
      ImportProfiles(profiles, Member(doc, "profiles", false));
      for (const auto& [synonym, field] : Member(doc, "synonyms", true).items()) {
        profiles.PutSynonym(profiles.EnsureField(field.get<std::string>(), "Custom"), synonym);
      }
      ImportRecords(profiles, records, Member(doc, "records", false));
      for (const auto& note : Member(doc, "pageNotes", false)) {
        records.SetPageNote(note.at("key").get<std::string>(), note.value("caption", std::string()),
                            note.value("text", std::string()));
      }
      for (const auto& [name, value] : Member(doc, "settings", true).items()) {
        // Unknown setting names abort the import; non-string values are stored as their JSON text,
        // so 300 is stored as "300".
        if (!IsKnownSetting(name)) throw std::runtime_error("unknown setting \"" + name + "\"");
        PutSetting(db, name, value.is_string() ? value.get<std::string>() : value.dump());
      }
      // Without a lexicon member the stored lexicon is left as it is.
      if (doc.contains("lexicon")) StoreLexicon(db, LexiconFromJson(doc.at("lexicon")));
    });
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("the document does not fit: ") + e.what());
  }
}

}  // namespace pelmora::manager
