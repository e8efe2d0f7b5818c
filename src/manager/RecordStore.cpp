/*
 * Stores records by page key and name, sealing each record's URL and data under per-column labels
 * while the form structure stays in the clear. It also manages per-profile or all-profile defaults
 * and sealed record and page notes. Rows turns any statement into RecordRow values, so every
 * listing query selects id, kind, page_key and name in that order. SealedColumn reads one blob
 * column by id and returns an empty blob for a missing row or a NULL value.
 */
#include "manager/RecordStore.h"

namespace pelmora::manager {

namespace {

constexpr const char* kDataLabel = "records.data";
constexpr const char* kUrlLabel = "records.url";
constexpr const char* kNoteLabel = "records.note";
constexpr const char* kPageNoteLabel = "page_notes.text";

// Column order matters here: 0 id, 1 kind, 2 page_key, 3 name.
std::vector<RecordRow> Rows(TStatement& s) {
  std::vector<RecordRow> rows;
  while (s.Step()) rows.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3)});
  return rows;
}

}  // namespace

std::vector<RecordRow> TRecordStore::List(const std::string& key, std::optional<std::int64_t> kind) {
  auto s = kind ? db_.Prepare("SELECT id, kind, page_key, name FROM records WHERE page_key = ?1 AND kind = ?2 ORDER BY id")
                : db_.Prepare("SELECT id, kind, page_key, name FROM records WHERE page_key = ?1 ORDER BY id");
  s.Bind(1, key);
  if (kind) s.Bind(2, *kind);
  return Rows(s);
}

std::vector<RecordRow> TRecordStore::All() {
  auto s = db_.Prepare("SELECT id, kind, page_key, name FROM records ORDER BY id");
  return Rows(s);
}

// ON CONFLICT(page_key, name) in Save implies that pair is unique, so at most one row comes back.
std::optional<RecordRow> TRecordStore::Find(const std::string& key, const std::string& name) {
  auto s = db_.Prepare("SELECT id, kind, page_key, name FROM records WHERE page_key = ?1 AND name = ?2");
  s.Bind(1, key).Bind(2, name);
  auto rows = Rows(s);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::optional<RecordRow> TRecordStore::FindById(std::int64_t id) {
  auto s = db_.Prepare("SELECT id, kind, page_key, name FROM records WHERE id = ?1");
  s.Bind(1, id);
  auto rows = Rows(s);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

void TRecordStore::Save(std::int64_t kind, const std::string& key, const std::string& name, const std::string& url,
                        const Blob& data, const Blob& structure) {
  if (name.empty()) throw std::runtime_error("a record needs a name");
  // On conflict the name stays and the note column is untouched, so an existing note survives a
  // re-save.
  auto s = db_.Prepare(
      "INSERT INTO records(kind, page_key, name, structure, url, data) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT(page_key, name) DO UPDATE SET kind = ?1, structure = ?4, url = ?5, data = ?6");
  s.Bind(1, kind).Bind(2, key).Bind(3, name);
  // An empty structure is stored as NULL rather than an empty blob.
  if (structure.empty()) {
    s.BindNull(4);
  } else {
    s.Bind(4, structure);
  }
  // URL and data are sealed on every save, even when empty, so this needs the vault unlocked.
  s.Bind(5, vault_.SealText(url, kUrlLabel)).Bind(6, vault_.SealBytes(data, kDataLabel)).Run();
}

bool TRecordStore::Remove(const std::string& key, const std::string& name) {
  auto row = Find(key, name);
  if (!row) return false;
  // Defaults naming this record are dropped for every kind and profile under the key before the
  // record goes.
  db_.Prepare("DELETE FROM defaults WHERE page_key = ?1 AND name = ?2").Bind(1, key).Bind(2, row->name).Run();
  db_.Prepare("DELETE FROM records WHERE id = ?1").Bind(1, row->id).Run();
  return true;
}

Blob TRecordStore::SealedColumn(const char* sql, std::int64_t id) {
  auto s = db_.Prepare(sql);
  s.Bind(1, id);
  if (!s.Step() || s.IsNull(0)) return {};
  return s.BlobAt(0);
}

Blob TRecordStore::Data(std::int64_t id) {
  return vault_.OpenBytes(SealedColumn("SELECT data FROM records WHERE id = ?1", id), kDataLabel);
}

std::string TRecordStore::Url(std::int64_t id) {
  return vault_.OpenText(SealedColumn("SELECT url FROM records WHERE id = ?1", id), kUrlLabel);
}

// Structure is returned as stored, without opening, since it is kept in the clear.
Blob TRecordStore::Structure(std::int64_t id) { return SealedColumn("SELECT structure FROM records WHERE id = ?1", id); }

void TRecordStore::SetDefault(const std::string& key, std::int64_t kind, std::int64_t profile, const std::string& name) {
  // One default per key, kind and profile; setting it again only changes the name.
  db_.Prepare(
         "INSERT INTO defaults(page_key, kind, profile_id, name) VALUES(?1, ?2, ?3, ?4) "
         "ON CONFLICT(page_key, kind, profile_id) DO UPDATE SET name = ?4")
      .Bind(1, key)
      .Bind(2, kind)
      .Bind(3, profile)
      .Bind(4, name)
      .Run();
}

void TRecordStore::DropDefault(const std::string& key, std::int64_t kind, std::int64_t profile) {
  db_.Prepare("DELETE FROM defaults WHERE page_key = ?1 AND kind = ?2 AND profile_id = ?3")
      .Bind(1, key)
      .Bind(2, kind)
      .Bind(3, profile)
      .Run();
}

std::string TRecordStore::DefaultName(const std::string& key, std::int64_t kind, std::int64_t profile) {
  // IN (?3, 0) admits the profile's own default and the all-profiles one, and ORDER BY
  // d.profile_id = 0 puts the own one first: profile 5 with "home" and all-profiles "work" gives
  // "home". The join on name and kind skips defaults whose record is gone or has another kind.
  auto s = db_.Prepare(
      "SELECT r.name FROM defaults d JOIN records r ON r.page_key = d.page_key AND r.name = d.name AND r.kind = d.kind "
      "WHERE d.page_key = ?1 AND d.kind = ?2 AND d.profile_id IN (?3, 0) ORDER BY d.profile_id = 0 LIMIT 1");
  s.Bind(1, key).Bind(2, kind).Bind(3, profile);
  return s.Step() ? s.Text(0) : std::string();
}

void TRecordStore::SetNote(std::int64_t id, const std::string& text) {
  auto s = db_.Prepare("UPDATE records SET note = ?1 WHERE id = ?2");
  // An empty note is stored as NULL, which Note reads back as an empty string without opening
  // anything.
  if (text.empty()) {
    s.BindNull(1);
  } else {
    s.Bind(1, vault_.SealText(text, kNoteLabel));
  }
  s.Bind(2, id).Run();
}

std::string TRecordStore::Note(std::int64_t id) {
  Blob sealed = SealedColumn("SELECT note FROM records WHERE id = ?1", id);
  return sealed.empty() ? std::string() : vault_.OpenText(sealed, kNoteLabel);
}

void TRecordStore::SetPageNote(const std::string& key, const std::string& caption, const std::string& text) {
  // Only when both caption and text are empty is the note deleted. The caption is stored in the
  // clear and the text is sealed.
  if (caption.empty() && text.empty()) {
    db_.Prepare("DELETE FROM page_notes WHERE page_key = ?1").Bind(1, key).Run();
    return;
  }
  db_.Prepare(
         "INSERT INTO page_notes(page_key, caption, text) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(page_key) DO UPDATE SET caption = ?2, text = ?3")
      .Bind(1, key)
      .Bind(2, caption)
      .Bind(3, vault_.SealText(text, kPageNoteLabel))
      .Run();
}

std::optional<std::pair<std::string, std::string>> TRecordStore::PageNote(const std::string& key) {
  auto s = db_.Prepare("SELECT caption, text FROM page_notes WHERE page_key = ?1");
  s.Bind(1, key);
  if (!s.Step()) return std::nullopt;
  return std::make_pair(s.Text(0), vault_.OpenText(s.BlobAt(1), kPageNoteLabel));
}

}  // namespace pelmora::manager
