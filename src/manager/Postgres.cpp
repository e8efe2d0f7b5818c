#include "manager/Postgres.h"

#include <poll.h>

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
  // A connection the server closed while it sat idle (a restart) still reads
  // as good until something is read from it: read what arrived, without
  // waiting, before anything goes out, so that such a connection is replaced
  // here instead of failing the statement that happens to come first.
  // Midway through a transaction nothing is read: a replacement could not carry it on anyway.
  if (conn_ && (!inTransaction_ || beginPending_)) ReadWhatArrived();
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
  Close();
  // Once a transaction's first statement went out, another connection cannot carry it on.
  if (inTransaction_ && !beginPending_) throw VaultUnreachable();
  conn_ = PQconnectdb(address_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    Close();
    throw VaultUnreachable();
  }
  // Quiet: the server's notices are not the user's business.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

void TPgConnection::ReadWhatArrived() {
  // A server going away sends its goodbye, then closes: read until nothing
  // more is waiting, so that the close is seen too.
  pollfd ready{PQsocket(conn_), POLLIN, 0};
  while (conn_ && ::poll(&ready, 1, 0) > 0) {
    if (!PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK) Close();
  }
}

namespace {

// A statement's values as libpq takes them: integers and texts as text,
// bytes in binary.
struct TBoundParams {
  explicit TBoundParams(const std::vector<PgParam>& params)
      : texts(params.size()), values(params.size()), lengths(params.size()), formats(params.size()) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
      } else if (const auto* t = std::get_if<std::string>(&params[i])) {
        texts[i] = *t;
      } else {
        const Blob& b = std::get<Blob>(params[i]);
        texts[i].assign(b.begin(), b.end());
        formats[i] = 1;
      }
      values[i] = texts[i].data();
      lengths[i] = static_cast<int>(texts[i].size());
    }
  }
  int count() const { return static_cast<int>(values.size()); }

  std::vector<std::string> texts;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

bool Succeeded(PGresult* result) {
  auto status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

TPgResult TPgConnection::Exec(const char* sql, const std::vector<PgParam>& params) {
  if (beginPending_) return std::move(Run({{sql, params}}).back());
  Ensure();
  TBoundParams bound(params);
  // Without parameters a text may hold several statements (the schema).
  PGresult* result = params.empty() ? PQexec(conn_, sql)
                                    : PQexecParams(conn_, sql, bound.count(), nullptr, bound.values.data(),
                                                   bound.lengths.data(), bound.formats.data(), 0);
  if (!Succeeded(result)) Fail(result);
  return TPgResult(result);
}

std::vector<TPgResult> TPgConnection::Run(std::vector<PgStatement> batch) {
  Ensure();
  bool begins = beginPending_;
  if (begins) batch.insert(batch.begin(), PgStatement{"BEGIN", {}});
  beginPending_ = false;
  if (PQenterPipelineMode(conn_) != 1) Lost();
  for (const auto& statement : batch) {
    TBoundParams bound(statement.params);
    if (!PQsendQueryParams(conn_, statement.sql, bound.count(), nullptr, bound.values.data(), bound.lengths.data(),
                           bound.formats.data(), 0)) {
      Lost();
    }
  }
  if (!PQpipelineSync(conn_)) Lost();
  std::vector<TPgResult> results;
  PGresult* failure = nullptr;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    PGresult* result = PQgetResult(conn_);
    if (!result) {
      PQclear(failure);
      Lost();
    }
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);  // up to the statement's end
    if (Succeeded(result)) {
      results.emplace_back(result);
    } else if (!failure && PQresultStatus(result) != PGRES_PIPELINE_ABORTED) {
      failure = result;
    } else {
      PQclear(result);
    }
  }
  PGresult* sync = PQgetResult(conn_);
  bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  if (!synced || PQexitPipelineMode(conn_) != 1) {
    PQclear(failure);
    Lost();
  }
  if (failure) Fail(failure);
  if (begins) results.erase(results.begin());
  return results;
}

std::vector<TPgResult> TPgConnection::RunAndCommit(std::vector<PgStatement> batch) {
  batch.push_back({"COMMIT", {}});
  auto results = Run(std::move(batch));
  committed_ = true;
  results.pop_back();
  return results;
}

void TPgConnection::Lost() {
  // Closing drops whatever the server had begun for this connection.
  Close();
  throw VaultUnreachable();
}

void TPgConnection::Fail(PGresult* result) {
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string state = field ? field : "";
  PQclear(result);
  // Class 08 is a broken connection, 57P0x the server shutting down or starting.
  bool lost = PQstatus(conn_) != CONNECTION_OK || state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0;
  if (lost) {
    Close();
    throw VaultUnreachable();
  }
  while (!message.empty() && message.back() == '\n') message.pop_back();
  throw PostgresError("the shared vault refused a statement: " + message, state);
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
  // The server may have said goodbye (shutting down) without the read failing.
  if (PQstatus(conn_) != CONNECTION_OK) Lost();
  return payloads;
}

}  // namespace pelmora::manager
