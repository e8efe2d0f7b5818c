#include "manager/Postgres.h"

#include <cstring>

namespace pelmora::manager {

std::int64_t TPgResult::Int(int row, int column) const {
  return std::stoll(PQgetvalue(result_.get(), row, column));
}

std::string TPgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

Blob TPgResult::Bytes(int row, int column) const {
  if (IsNull(row, column)) return {};
  std::size_t size = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)), &size);
  if (!raw) throw PostgresError("the shared vault sent a damaged value");
  Blob bytes(raw, raw + size);
  PQfreemem(raw);
  return bytes;
}

TPgConnection::TPgConnection(std::string address) : address_(std::move(address)) {}

TPgConnection::~TPgConnection() { Close(); }

void TPgConnection::Close() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

void TPgConnection::Ensure() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
  Close();
  if (inTransaction_) throw VaultUnreachable();
  conn_ = PQconnectdb(address_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    Close();
    throw VaultUnreachable();
  }
  // Quiet: the server's notices are not the user's business.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

TPgResult TPgConnection::Exec(const char* sql, const std::vector<PgParam>& params) {
  Ensure();
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size());
  std::vector<int> lengths(params.size());
  std::vector<int> formats(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      texts[i] = std::to_string(*n);
    } else if (const auto* t = std::get_if<std::string>(&params[i])) {
      texts[i] = *t;
    } else {
      const Blob& b = std::get<Blob>(params[i]);
      texts[i].assign(b.begin(), b.end());
      formats[i] = 1;  // bytea in binary
    }
    values[i] = texts[i].data();
    lengths[i] = static_cast<int>(texts[i].size());
  }
  // Without parameters a text may hold several statements (the schema).
  PGresult* result = params.empty() ? PQexec(conn_, sql) : PQexecParams(conn_, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                                  formats.data(), 0);
  auto status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result);
  return TPgResult(result);
}

void TPgConnection::Fail(PGresult* result) {
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  PQclear(result);
  // Class 08 is a broken connection, 57P0x the server shutting down or starting.
  bool lost = PQstatus(conn_) != CONNECTION_OK || (state && (std::strncmp(state, "08", 2) == 0 ||
                                                             std::strncmp(state, "57P", 3) == 0));
  if (lost) {
    Close();
    throw VaultUnreachable();
  }
  while (!message.empty() && message.back() == '\n') message.pop_back();
  throw PostgresError("the shared vault refused a statement: " + message);
}

void TPgConnection::AbandonTransaction() {
  if (!conn_) return;
  PQclear(PQexec(conn_, "ROLLBACK"));
  if (PQstatus(conn_) != CONNECTION_OK) Close();
}

int TPgConnection::Socket() const { return conn_ ? PQsocket(conn_) : -1; }

std::vector<std::string> TPgConnection::TakeNotifications() {
  std::vector<std::string> payloads;
  if (!conn_) return payloads;
  if (!PQconsumeInput(conn_)) {
    Close();
    throw VaultUnreachable();
  }
  while (PGnotify* note = PQnotifies(conn_)) {
    payloads.emplace_back(note->extra);
    PQfreemem(note);
  }
  return payloads;
}

}  // namespace pelmora::manager
