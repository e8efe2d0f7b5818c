#include "manager/Postgres.h"

#include <poll.h>

#include <chrono>
#include <vector>

namespace pelmora::manager {

namespace {

// A server that stops answering (a dropped network, a stalled peer in
// between) must not hold a manager, nor the agent waiting on it: connecting,
// and every wait in which no byte of the answer comes, end after these with
// "the shared vault cannot be reached". The server ends a statement or a
// lock wait of its own sooner, so an answer that is merely slow still comes
// back as the server's own error.
constexpr auto kSilentFor = std::chrono::seconds(6);
constexpr const char* kConnectTimeoutSeconds = "5";
constexpr const char* kSessionLimits =
    "-c statement_timeout=5s -c lock_timeout=3s -c idle_in_transaction_session_timeout=60s";

}  // namespace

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

TPgConnection::TPgConnection(std::string address, std::string passwordFile)
    : address_(std::move(address)), passwordFile_(std::move(passwordFile)) {}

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
  // These go before the address: whatever the address says itself wins.
  // Keepalives notice a peer that went away while the connection sat idle.
  std::vector<const char*> keys = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                                   "keepalives_count", "tcp_user_timeout", "options"};
  std::vector<const char*> values = {kConnectTimeoutSeconds, "1", "10", "3", "3", "15000", kSessionLimits};
  if (!passwordFile_.empty()) {
    keys.push_back("passfile");
    values.push_back(passwordFile_.c_str());
  }
  keys.insert(keys.end(), {"dbname", nullptr});
  values.insert(values.end(), {address_.c_str(), nullptr});
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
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
  int sent = params.empty() ? PQsendQuery(conn_, sql)
                            : PQsendQueryParams(conn_, sql, bound.count(), nullptr, bound.values.data(),
                                                bound.lengths.data(), bound.formats.data(), 0);
  if (!sent) Lost();
  // The last result answers; the first that failed is the error.
  PGresult* last = nullptr;
  PGresult* failure = nullptr;
  while (PGresult* result = NextResult()) {
    if (!Succeeded(result) && !failure) {
      failure = result;
      continue;
    }
    PQclear(last);
    last = result;
  }
  if (failure) {
    PQclear(last);
    Fail(failure);
  }
  if (!last) Lost();
  return TPgResult(last);
}

PGresult* TPgConnection::NextResult() {
  // A long answer may take its time, as long as its bytes keep coming.
  while (PQisBusy(conn_)) {
    pollfd ready{PQsocket(conn_), POLLIN, 0};
    int waited = ::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kSilentFor).count()));
    if (waited == 0) Lost();
    if (waited > 0 && !PQconsumeInput(conn_)) Lost();
  }
  return PQgetResult(conn_);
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
    PGresult* result = AwaitResult(failure);
    if (!result) {
      PQclear(failure);
      Lost();
    }
    while (PGresult* more = AwaitResult(failure)) PQclear(more);  // up to the statement's end
    if (Succeeded(result)) {
      results.emplace_back(result);
    } else if (!failure && PQresultStatus(result) != PGRES_PIPELINE_ABORTED) {
      failure = result;
    } else {
      PQclear(result);
    }
  }
  PGresult* sync = AwaitResult(failure);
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

PGresult* TPgConnection::AwaitResult(PGresult* pending) {
  try {
    return NextResult();
  } catch (...) {
    PQclear(pending);
    throw;
  }
}

void TPgConnection::AbandonTransaction() {
  if (!conn_) return;
  try {
    if (!PQsendQuery(conn_, "ROLLBACK")) Lost();
    while (PGresult* result = NextResult()) PQclear(result);
  } catch (const VaultUnreachable&) {
    return;  // closed already, which drops the transaction on the server
  }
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
