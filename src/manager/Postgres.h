#pragma once
// A thin owner of a libpq connection. Values reach SQL only as bound
// parameters (sent as binary, so bytes pass unchanged); statement texts are
// constants. A connection that breaks raises VaultUnreachable and is
// reopened by the next call.
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "common/SharedVaultText.h"
#include "manager/Sqlite.h"

namespace pelmora::manager {

// The one error every call gets while the server is down or restarting.
class VaultUnreachable : public std::runtime_error {
 public:
  VaultUnreachable() : std::runtime_error(kSharedVaultUnreachable) {}
};

class PostgresError : public std::runtime_error {
 public:
  explicit PostgresError(const std::string& message, std::string state = {})
      : std::runtime_error(message), state_(std::move(state)) {}
  // The server's SQLSTATE for a refused statement, else empty.
  const std::string& state() const { return state_; }

 private:
  std::string state_;
};

using PgParam = std::variant<std::int64_t, std::string, Blob>;

// One statement of a batch: a constant text and its bound values.
struct PgStatement {
  const char* sql;
  std::vector<PgParam> params;
};

class TPgResult {
 public:
  explicit TPgResult(PGresult* result) : result_(result, PQclear) {}
  int Rows() const { return PQntuples(result_.get()); }
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  // Columns come back as text: integers parsed, bytea decoded from its hex form.
  std::int64_t Int(int row, int column) const;
  std::string Text(int row, int column) const;
  Blob Bytes(int row, int column) const;

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

class TPgConnection {
 public:
  // Does not connect yet; the first call does. A password file, when
  // given, is where the server's password is read from.
  explicit TPgConnection(std::string address, std::string passwordFile = {});
  ~TPgConnection();
  TPgConnection(const TPgConnection&) = delete;
  TPgConnection& operator=(const TPgConnection&) = delete;

  // Connects (again) when the connection is missing or broken.
  void Ensure();
  TPgResult Exec(const char* sql, const std::vector<PgParam>& params = {});
  // Sends the statements together (libpq's pipeline mode) and answers their
  // results: one round trip to the server however many there are. Raises
  // for the first that failed; the ones after it were not run.
  std::vector<TPgResult> Run(std::vector<PgStatement> batch);
  // Runs the batch and commits the transaction in the same round trip.
  std::vector<TPgResult> RunAndCommit(std::vector<PgStatement> batch);
  // Runs body() in one transaction; rolls back when it raises. BEGIN goes
  // with the body's first statement, COMMIT after its last unless the body
  // committed with RunAndCommit.
  template <class Body>
  void Transaction(Body&& body) {
    Ensure();
    inTransaction_ = beginPending_ = true;
    committed_ = false;
    try {
      body();
      if (!committed_ && !beginPending_) Exec("COMMIT");
      inTransaction_ = beginPending_ = false;
    } catch (...) {
      inTransaction_ = beginPending_ = false;
      AbandonTransaction();
      throw;
    }
  }
  // The socket to wait on for notifications, -1 when not connected.
  int Socket() const;
  // Reads what arrived; answers the payloads of the notifications received.
  std::vector<std::string> TakeNotifications();
  const std::string& address() const { return address_; }
  const std::string& passwordFile() const { return passwordFile_; }
  void Close();

 private:
  void AbandonTransaction();
  // Takes in what the server sent while the connection sat idle; closes a
  // connection the server closed.
  void ReadWhatArrived();
  [[noreturn]] void Fail(PGresult* result);
  // The next result of what was sent; a server that sends nothing for a
  // while counts as lost.
  PGresult* NextResult();
  // NextResult, freeing a result still held when it fails.
  PGresult* AwaitResult(PGresult* pending);
  // The connection cannot go on (a batch broke off midway).
  [[noreturn]] void Lost();

  std::string address_;
  std::string passwordFile_;
  PGconn* conn_ = nullptr;
  bool inTransaction_ = false;  // a lost connection must not be replaced midway
  bool beginPending_ = false;   // BEGIN goes with the transaction's first statement
  bool committed_ = false;
};

}  // namespace pelmora::manager
