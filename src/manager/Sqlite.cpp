#include "manager/Sqlite.h"

namespace pelmora::manager {

namespace {

// A null handle has no message to read, so out of memory is reported.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw SqliteError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

TStatement::TStatement(sqlite3* db, const char* sql) : db_(db) {
  // A length of -1 reads the text up to its terminating NUL.
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail(db, "cannot prepare a vault statement");
}

TStatement::~TStatement() { sqlite3_finalize(stmt_); }

TStatement& TStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go once Bind returns.
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "cannot bind a value");
  }
  return *this;
}

TStatement& TStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "cannot bind a value");
  return *this;
}

TStatement& TStatement::Bind(int index, const Blob& blob) {
  // A zero-length blob must still be a blob, not NULL.
  static const std::uint8_t kNothing = 0;
  // SQLite binds a null data pointer as NULL; a pointer to a static byte with size 0 gives an
  // empty blob instead.
  const void* data = blob.empty() ? &kNothing : blob.data();
  if (sqlite3_bind_blob(stmt_, index, data, static_cast<int>(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "cannot bind a value");
  }
  return *this;
}

TStatement& TStatement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "cannot bind a value");
  return *this;
}

bool TStatement::Step() {
  // Any code but a row or done, including SQLITE_BUSY after the busy timeout, raises.
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "vault statement failed");
}

void TStatement::Run() {
  // Rows produced are discarded.
  while (Step()) {
  }
}

std::string TStatement::Text(int column) const {
  // A NULL column gives an empty string; the length comes from the column's byte count, so
  // embedded NUL bytes are kept.
  const auto* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

std::int64_t TStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

Blob TStatement::BlobAt(int column) const {
  // SQLite answers a null pointer for both NULL and an empty blob, so both read as an empty Blob;
  // IsNull tells them apart.
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  return data ? Blob(data, data + size) : Blob();
}

bool TStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

TDatabase::TDatabase(const std::string& path, bool create) {
  // FULLMUTEX puts the connection in serialized mode, so several threads may use it.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open may still leave a handle, which must be closed; closing a null one does
    // nothing.
    sqlite3_close(db_);
    throw SqliteError("cannot open the vault " + path + ": " + message);
  }
  // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  Exec("PRAGMA journal_mode=WAL");
  // FULL: an answered write is on disk even if the process dies at once after.
  Exec("PRAGMA synchronous=FULL");
  Exec("PRAGMA foreign_keys=ON");
  // Deleted content is overwritten in the file rather than left in free pages.
  Exec("PRAGMA secure_delete=ON");
}

TDatabase::~TDatabase() { sqlite3_close_v2(db_); }

void TDatabase::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw SqliteError(std::string("vault statement failed: ") + message);
  }
}

std::int64_t TDatabase::DataVersion() {
  TStatement s(db_, "PRAGMA data_version");
  return s.Step() ? s.Int(0) : 0;
}

}  // namespace pelmora::manager
