#pragma once
// A thin owner of a SQLite connection and its prepared statements. Values
// reach SQL only as bound parameters; statement texts are constants.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::manager {

using Blob = std::vector<std::uint8_t>;

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStatement {
 public:
  TStatement(sqlite3* db, const char* sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameters are numbered from 1.
  TStatement& Bind(int index, const std::string& text);
  TStatement& Bind(int index, std::int64_t value);
  TStatement& Bind(int index, const Blob& blob);
  TStatement& BindNull(int index);
  // True while a row is available; false when done. Raises on error.
  bool Step();
  // Runs to completion.
  void Run();

  std::string Text(int column) const;
  std::int64_t Int(int column) const;
  Blob BlobAt(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Told of every transaction of the connection (the shared store follows
// the working copy's changes this way). Began and Committing may raise: the
// transaction is then rolled back.
class ITransactionHooks {
 public:
  virtual ~ITransactionHooks() = default;
  virtual void Began() = 0;
  virtual void Committing() = 0;
};

class TDatabase {
 public:
  // Opens (creating when asked) the file in WAL mode with foreign keys on.
  TDatabase(const std::string& path, bool create);
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  TStatement Prepare(const char* sql) { return TStatement(db_, sql); }
  // For fixed statement texts without parameters (schema, pragmas).
  void Exec(const char* sql);
  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  int Changes() const { return sqlite3_changes(db_); }
  // Changes whenever another connection commits to the file.
  std::int64_t DataVersion();
  void SetHooks(ITransactionHooks* hooks) { hooks_ = hooks; }

  // Runs body() inside one IMMEDIATE transaction; rolls back when it raises.
  template <class Body>
  auto Transaction(Body&& body) {
    Exec("BEGIN IMMEDIATE");
    try {
      if (hooks_) hooks_->Began();
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        if (hooks_) hooks_->Committing();
        Exec("COMMIT");
      } else {
        auto result = body();
        if (hooks_) hooks_->Committing();
        Exec("COMMIT");
        return result;
      }
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

 private:
  sqlite3* db_ = nullptr;
  ITransactionHooks* hooks_ = nullptr;
};

}  // namespace pelmora::manager
