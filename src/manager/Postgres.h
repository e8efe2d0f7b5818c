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
  using std::runtime_error::runtime_error;
};

using PgParam = std::variant<std::int64_t, std::string, Blob>;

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
  // Does not connect yet; the first call does.
  explicit TPgConnection(std::string address);
  ~TPgConnection();
  TPgConnection(const TPgConnection&) = delete;
  TPgConnection& operator=(const TPgConnection&) = delete;

  // Connects (again) when the connection is missing or broken.
  void Ensure();
  TPgResult Exec(const char* sql, const std::vector<PgParam>& params = {});
  // Runs body() in one transaction; rolls back when it raises.
  template <class Body>
  void Transaction(Body&& body) {
    Exec("BEGIN");
    inTransaction_ = true;
    try {
      body();
      Exec("COMMIT");
      inTransaction_ = false;
    } catch (...) {
      inTransaction_ = false;
      AbandonTransaction();
      throw;
    }
  }
  // The socket to wait on for notifications, -1 when not connected.
  int Socket() const;
  // Reads what arrived; answers the payloads of the notifications received.
  std::vector<std::string> TakeNotifications();
  const std::string& address() const { return address_; }
  void Close();

 private:
  void AbandonTransaction();
  [[noreturn]] void Fail(PGresult* result);

  std::string address_;
  PGconn* conn_ = nullptr;
  bool inTransaction_ = false;  // a lost connection must not be replaced midway
};

}  // namespace pelmora::manager
