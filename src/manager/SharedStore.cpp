#include "manager/SharedStore.h"

#include <fcntl.h>
#include <poll.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "manager/VaultMeta.h"

namespace pelmora::manager {

namespace {

using json = nlohmann::json;

// The vault's write lock (pg_advisory_xact_lock): writers take turns, so the
// sequence numbers they hand out become visible in order.
constexpr std::int64_t kWriteLock = 0x706c6d766c74;  // "plmvlt"
constexpr const char* kChannel = "pelmora_vault";
constexpr const char* kItemLabel = "pelmora_items.body";
// How long after its last look a copy trusts the listener alone.
constexpr auto kTrustListenerFor = std::chrono::seconds(5);

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS pelmora_vault(id integer PRIMARY KEY CHECK (id = 1), salt bytea NOT NULL,
  kdf_ops bigint NOT NULL, kdf_mem bigint NOT NULL, data_key bytea NOT NULL, check_value bytea NOT NULL,
  index_key bytea NOT NULL);
ALTER TABLE pelmora_vault ADD COLUMN IF NOT EXISTS key_version bigint NOT NULL DEFAULT 1;
CREATE SEQUENCE IF NOT EXISTS pelmora_seq;
CREATE TABLE IF NOT EXISTS pelmora_items(id bytea PRIMARY KEY, version bigint NOT NULL, seq bigint NOT NULL,
  body bytea);
CREATE INDEX IF NOT EXISTS pelmora_items_by_seq ON pelmora_items(seq);
CREATE OR REPLACE FUNCTION pelmora_unchanged_since(since bigint) RETURNS void LANGUAGE plpgsql AS $f$
BEGIN
  IF EXISTS (SELECT 1 FROM pelmora_items WHERE seq > since) THEN
    RAISE EXCEPTION 'the vault changed since %', since USING ERRCODE = 'PM001';
  END IF;
END $f$;
)sql";
// What pelmora_unchanged_since raises, and what calling a missing function does.
constexpr const char* kChangedMeanwhile = "PM001";
constexpr const char* kUndefinedFunction = "42883";
// What the server says to a role that may not change a table.
constexpr const char* kInsufficientPrivilege = "42501";

Blob Hash(const Blob& bytes) {
  Blob out(crypto_generichash_BYTES);
  crypto_generichash(out.data(), out.size(), bytes.data(), bytes.size(), nullptr, 0);
  return out;
}

std::string AsKey(const Blob& id) { return std::string(id.begin(), id.end()); }

std::string Describe(const std::string& name) {
  switch (name.empty() ? 0 : name[0]) {
    case 's': return "the setting " + name.substr(2);
    case 'l': return "the lexicon";
    case 'f': return "the profile field " + name.substr(2);
    case 'p': return "the profile " + name.substr(2);
    case 'v': return "a profile value";
    case 'y': return "the synonym " + name.substr(2);
    case 'b': return "a field binding";
    case 'd': return "a default";
    case 'n': return "a page note";
    default: return "an entry";
  }
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0 || !name[0]) return "another machine";
  return name;
}

}  // namespace

TSharedStore::TSharedStore(TDatabase& db, std::string address, std::string passwordFile)
    : db_(db), pg_(std::move(address), std::move(passwordFile)), host_(HostName()) {
  if (auto key = FindMeta(db_, "index_key")) UseIndexKey(*key);
}

TSharedStore::~TSharedStore() { StopListening(); }

void TSharedStore::UseIndexKey(const Blob& key) {
  if (key.size() != TVaultKey::kSize) throw SqliteError("the working copy's index key is damaged");
  indexKey_ = std::make_unique<TVaultKey>();
  std::memcpy(indexKey_->data(), key.data(), key.size());
}

bool TSharedStore::SchemaIsCurrent() {
  auto r = pg_.Exec(
      "SELECT to_regclass('pelmora_items') IS NOT NULL AND to_regclass('pelmora_seq') IS NOT NULL "
      "AND to_regprocedure('pelmora_unchanged_since(bigint)') IS NOT NULL "
      "AND EXISTS(SELECT 1 FROM information_schema.columns WHERE table_name = 'pelmora_vault' "
      "AND column_name = 'key_version' AND table_schema = current_schema())");
  return r.Text(0, 0) == "t";
}

void TSharedStore::EnsureSchema() {
  // Only the tables' owner may change them: a member's role that may read
  // and write them must still work, so the tables are left alone when they
  // are as this program needs them.
  if (SchemaIsCurrent()) return;
  try {
    pg_.Transaction([&] {
      pg_.Exec("SELECT pg_advisory_xact_lock($1)", {kWriteLock});
      pg_.Exec(kSchema);
    });
  } catch (const PostgresError& e) {
    if (e.state() != kInsufficientPrivilege) throw;
    throw PostgresError(
        "the shared vault's tables need an update that only their owner may make: run this once with the "
        "owner's role, then again with this one",
        e.state());
  }
}

std::optional<SharedVaultKeys> TSharedStore::ReadKeys() {
  EnsureSchema();
  auto r = pg_.Exec("SELECT salt, kdf_ops, kdf_mem, data_key, check_value, index_key, key_version FROM pelmora_vault");
  if (r.Rows() == 0) return std::nullopt;
  return SharedVaultKeys{r.Bytes(0, 0), static_cast<std::uint64_t>(r.Int(0, 1)), static_cast<std::uint64_t>(r.Int(0, 2)),
                         r.Bytes(0, 3), r.Bytes(0, 4), r.Bytes(0, 5), r.Int(0, 6)};
}

bool TSharedStore::CreateVault(const SharedVaultKeys& k) {
  auto r = pg_.Exec(
      "INSERT INTO pelmora_vault(id, salt, kdf_ops, kdf_mem, data_key, check_value, index_key) "
      "VALUES(1, $1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO NOTHING RETURNING id",
      {k.salt, static_cast<std::int64_t>(k.kdfOps), static_cast<std::int64_t>(k.kdfMem), k.dataKey, k.check, k.indexKey});
  return r.Rows() == 1;
}

void TSharedStore::RefreshKeys() {
  auto keys = ReadKeys();
  if (!keys) throw PostgresError("the shared vault at the configured address is gone");
  CheckKeysMoveOn(*keys);
  PutMeta(db_, "salt", keys->salt);
  PutMeta(db_, "kdf_ops", ToBlob(std::to_string(keys->kdfOps)));
  PutMeta(db_, "kdf_mem", ToBlob(std::to_string(keys->kdfMem)));
  PutMeta(db_, "data_key", keys->dataKey);
  PutMeta(db_, "check", keys->check);
  PutMeta(db_, "key_version", ToBlob(std::to_string(keys->keyVersion)));
}

void TSharedStore::CheckKeysMoveOn(const SharedVaultKeys& keys) const {
  std::int64_t mine = KeyVersion();
  auto number = [&](const char* name) {
    auto value = FindMeta(db_, name);
    return value ? std::stoull(FromBlob(*value)) : 0;
  };
  auto same = [&](const char* name, const Blob& theirs) {
    auto value = FindMeta(db_, name);
    return !value || *value == theirs;
  };
  // A new master password always comes with a higher version, under the
  // same key derivation cost and with the same data key (its check).
  // Anything else is the server's own doing: older key material brought
  // back, so that an old password opens the vault again, or a cheaper
  // derivation that makes guessing the password cheaper for everyone.
  bool older = keys.keyVersion < mine;
  bool swapped = keys.keyVersion == mine && (!same("salt", keys.salt) || !same("data_key", keys.dataKey));
  bool weaker = keys.kdfOps < number("kdf_ops") || keys.kdfMem < number("kdf_mem");
  if (older || swapped || weaker || !same("check", keys.check)) throw VaultTampered();
}

std::int64_t TSharedStore::KeyVersion() const {
  auto version = FindMeta(db_, "key_version");
  return version ? std::stoll(FromBlob(*version)) : 0;
}

void TSharedStore::PublishKeys(const Blob& salt, const Blob& wrappedDataKey) {
  pg_.Transaction([&] {
    auto r = pg_.Exec(
        "UPDATE pelmora_vault SET salt = $1, data_key = $2, key_version = key_version + 1 "
        "WHERE id = 1 AND key_version = $3 RETURNING key_version",
        {salt, wrappedDataKey, KeyVersion()});
    if (r.Rows() != 1) {
      throw VaultConflict("the master password was changed on another machine meanwhile; nothing was changed here");
    }
    PutMeta(db_, "key_version", ToBlob(r.Text(0, 0)));
    pg_.RunAndCommit({{"SELECT pg_notify($1, 'keys')", {std::string(kChannel)}}});
  });
}

Blob TSharedStore::IdOf(const std::string& name) const {
  Blob id(crypto_generichash_BYTES);
  crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                     indexKey_->data(), TVaultKey::kSize);
  return id;
}

Blob TSharedStore::Envelope(const VaultItem& item) const {
  auto cbor = json::to_cbor(json{{"k", std::string(1, item.kind)}, {"n", item.key}, {"b", json::binary(item.body)}});
  return Seal(*indexKey_, Blob(cbor.begin(), cbor.end()), kItemLabel);
}

VaultItem TSharedStore::OpenEnvelope(const Blob& sealed) const {
  auto plain = Unseal(*indexKey_, sealed, kItemLabel);
  if (!plain) throw SqliteError("an item of the shared vault does not open with this vault's key");
  json e = json::from_cbor(*plain);
  const auto& body = e.at("b").get_binary();
  return VaultItem{e.at("k").get<std::string>().at(0), e.at("n").get<std::string>(), Blob(body.begin(), body.end()), 0};
}

void TSharedStore::LoadKnown() {
  if (!indexKey_) throw SqliteError("the working copy lacks its index key; join the vault again");
  known_.clear();
  namesById_.clear();
  auto s = db_.Prepare("SELECT name, id, version, hash FROM shared_items");
  while (s.Step()) {
    known_[s.Text(0)] = Known{s.BlobAt(1), s.Int(2), s.BlobAt(3)};
    namesById_[AsKey(s.BlobAt(1))] = s.Text(0);
  }
  LoadSeq();
}

void TSharedStore::LoadSeq() {
  auto seq = FindMeta(db_, "shared_seq");
  std::int64_t stored = seq ? std::stoll(FromBlob(*seq)) : 0;
  // Not where the last transaction left it: that one was rolled back, or
  // another process wrote the copy. Fetch again rather than trust the count.
  if (stored != seq_) fetchedEpoch_ = -1;
  seq_ = stored;
}

void TSharedStore::SaveKnown(const std::string& name, const Known& known) {
  db_.Prepare("INSERT OR REPLACE INTO shared_items(name, id, version, hash) VALUES(?1, ?2, ?3, ?4)")
      .Bind(1, name)
      .Bind(2, known.id)
      .Bind(3, known.version)
      .Bind(4, known.hash)
      .Run();
  known_[name] = known;
  namesById_[AsKey(known.id)] = name;
}

void TSharedStore::ForgetKnown(const std::string& name) {
  db_.Prepare("DELETE FROM shared_items WHERE name = ?1").Bind(1, name).Run();
  if (auto it = known_.find(name); it != known_.end()) {
    namesById_.erase(AsKey(it->second.id));
    known_.erase(it);
  }
}

PgStatement TSharedStore::FetchStatement() {
  // A fetch that starts while the listener listens sees every write made
  // before it began listening; every later one is announced.
  fetchingEpoch_ = listening_ ? epoch_.load() : -1;
  return {"SELECT id, version, seq, body FROM pelmora_items WHERE seq > $1 ORDER BY seq", {seq_}};
}

std::vector<TSharedStore::Remote> TSharedStore::Fetched(const TPgResult& r) {
  std::vector<Remote> remote;
  for (int row = 0; row < r.Rows(); ++row) {
    seq_ = std::max(seq_, r.Int(row, 2));
    if (r.IsNull(row, 3)) {
      auto name = namesById_.find(AsKey(r.Bytes(row, 0)));
      // A removal of something this copy never had changes nothing here.
      if (name != namesById_.end()) remote.push_back({name->second, std::nullopt, r.Int(row, 1)});
      continue;
    }
    VaultItem item = OpenEnvelope(r.Bytes(row, 3));
    remote.push_back({ItemName(item.kind, item.key), std::move(item), r.Int(row, 1)});
  }
  PutMeta(db_, "shared_seq", ToBlob(std::to_string(seq_)));
  fetchedEpoch_ = fetchingEpoch_;
  lastLook_ = std::chrono::steady_clock::now();
  // The batch comes in the order of its writes, and a later write may well
  // rewrite what an earlier one names (selecting a profile rewrites the
  // profiles after their values): applied in that order, the values would
  // meet no profile. Whatever an item names goes first.
  std::stable_sort(remote.begin(), remote.end(),
                   [](const Remote& a, const Remote& b) { return DependencyRank(a.name[0]) < DependencyRank(b.name[0]); });
  return remote;
}

void TSharedStore::Take(const Remote& remote) {
  ++brought_;
  if (!remote.item) {
    RemoveItem(db_, remote.name);
    ForgetKnown(remote.name);
    return;
  }
  // An item that cannot stand here (what it names is not on the server
  // either) is not counted as agreed: counted, this copy's next write would
  // publish its removal, since the copy does not hold it.
  if (ApplyItem(db_, *remote.item)) {
    SaveKnown(remote.name, Known{IdOf(remote.name), remote.version, Hash(remote.item->body)});
  } else {
    ForgetKnown(remote.name);
  }
}

void TSharedStore::Began() {
  LoadKnown();
  brought_ = 0;
  // While the listener is connected, every write made elsewhere is
  // announced with its sequence number: with none newer than this copy's,
  // there is nothing to bring in (a write landing meanwhile is met under
  // the write lock when this transaction publishes).
  if (!CaughtUp()) {
    auto fetch = FetchStatement();
    auto fetched = pg_.Exec(fetch.sql, fetch.params);
    for (const auto& remote : Fetched(fetched)) Take(remote);
  }
  changesAtStart_ = RowsWritten();
}

std::int64_t TSharedStore::RowsWritten() {
  auto s = db_.Prepare("SELECT total_changes()");
  s.Step();
  return s.Int(0);
}

bool TSharedStore::CaughtUp() const {
  // The listener is trusted for a while after each look: a connection that
  // died without a word (a half-open one) must not keep the copy behind.
  return listening_ && fetchedEpoch_ == epoch_ && heard_ <= seq_ &&
         std::chrono::steady_clock::now() - lastLook_ < kTrustListenerFor;
}

bool TSharedStore::Refresh() {
  LoadSeq();
  if (CaughtUp() && !keysHeard_) return false;  // nothing new anywhere: not even a look
  // Told of a newer write, the transaction's start brings it in at once.
  if (listening_ && fetchedEpoch_ == epoch_ && !keysHeard_) return BringIn(false);
  // Else a look first, without the working copy's write lock: most find nothing new.
  keysHeard_ = false;
  std::int64_t epoch = listening_ ? epoch_.load() : -1;
  auto r = pg_.Exec("SELECT key_version, EXISTS(SELECT 1 FROM pelmora_items WHERE seq > $1) FROM pelmora_vault", {seq_});
  if (r.Rows() == 0) throw PostgresError("the shared vault at the configured address is gone");
  // A master password changed elsewhere counts here from now on, even if the
  // server is away at the next unlock.
  bool keys = r.Int(0, 0) != KeyVersion();
  if (!keys && r.Text(0, 1) != "t") {
    fetchedEpoch_ = epoch;  // as good as a fetch that found nothing
    lastLook_ = std::chrono::steady_clock::now();
    return false;
  }
  return BringIn(keys);
}

bool TSharedStore::BringIn(bool keys) {
  // All this transaction writes is on the server already: the working copy
  // need not wait for the disk (in WAL mode a lost tail is still a whole
  // copy, and brings the same changes in again).
  db_.Exec("PRAGMA synchronous=NORMAL");
  try {
    db_.Transaction([&] {
      if (keys) RefreshKeys();
    });
  } catch (...) {
    db_.Exec("PRAGMA synchronous=FULL");
    throw;
  }
  db_.Exec("PRAGMA synchronous=FULL");
  return brought_ > 0;
}

namespace {

// This transaction's changes against what was last agreed: the item, or
// nullopt for a removal.
template <class KnownMap>
std::map<std::string, std::optional<VaultItem>> Changes(const std::map<std::string, VaultItem>& snapshot,
                                                        const KnownMap& known) {
  std::map<std::string, std::optional<VaultItem>> changes;
  for (const auto& [name, item] : snapshot) {
    auto it = known.find(name);
    if (it == known.end() || it->second.hash != Hash(item.body)) changes[name] = item;
  }
  for (const auto& [name, k] : known) {
    if (!snapshot.count(name)) changes[name] = std::nullopt;
  }
  return changes;
}

}  // namespace

void TSharedStore::SetAside(const VaultItem& mine) {
  auto [key, name] = RecordKeyAndName(mine);
  std::string base = name + " (changed on " + host_ + ")";
  std::string candidate = base;
  for (int n = 2;; ++n) {
    auto s = db_.Prepare("SELECT 1 FROM records WHERE page_key = ?1 AND name = ?2");
    s.Bind(1, key).Bind(2, candidate);
    if (!s.Step()) break;
    candidate = base + " " + std::to_string(n);
  }
  db_.Prepare("UPDATE records SET name = ?3 WHERE page_key = ?1 AND name = ?2")
      .Bind(1, key)
      .Bind(2, name)
      .Bind(3, candidate)
      .Run();
}

void TSharedStore::Committing() {
  // A transaction that only read (or only brought changes in) has nothing to publish.
  if (RowsWritten() == changesAtStart_) return;
  auto snapshot = SnapshotItems(db_);
  if (Changes(snapshot, known_).empty()) return;
  // A copy that heard of no write newer than itself is most likely current:
  // then the lock, the server's check that nothing came since, the writes,
  // the announcement and the commit go in one round trip. When something
  // did come, that transaction is rolled back and this one brings it in first.
  if (CaughtUp()) {
    try {
      pg_.Transaction([&] {
        Publish(snapshot, {{"SELECT pg_advisory_xact_lock($1)", {kWriteLock}},
                           {"SELECT pelmora_unchanged_since($1)", {seq_}}});
      });
      return;
    } catch (const PostgresError& e) {
      // (A vault made before the check existed gets it at the next unlock.)
      if (e.state() != kChangedMeanwhile && e.state() != kUndefinedFunction) throw;
    }
  }
  pg_.Transaction([&] {
    // The lock and what others wrote since, in one round trip.
    auto locked = pg_.Run({{"SELECT pg_advisory_xact_lock($1)", {kWriteLock}}, FetchStatement()});
    auto mine = Changes(snapshot, known_);
    auto remotes = Fetched(locked.at(1));
    std::vector<Remote> clashing;
    for (auto& remote : remotes) {
      auto it = mine.find(remote.name);
      if (it == mine.end()) {
        Take(remote);
        continue;
      }
      // Two machines changed the same thing: a record is kept twice, the
      // later one under a name that says where it came from; anything else
      // is refused, for the user to look again and redo it.
      if (!it->second || it->second->kind != kItemRecord) {
        throw VaultConflict(Describe(remote.name) +
                            " was changed on another machine meanwhile; this change was not saved, try again");
      }
      clashing.push_back(std::move(remote));
    }
    for (const auto& remote : clashing) {
      SetAside(*mine.at(remote.name));
      Take(remote);
    }
    // What others wrote is in the working copy now: look at it afresh.
    Publish(remotes.empty() ? snapshot : SnapshotItems(db_), {});
  });
}

void TSharedStore::Publish(const std::map<std::string, VaultItem>& snapshot, std::vector<PgStatement> batch) {
  auto changes = Changes(snapshot, known_);
  std::vector<std::pair<std::string, std::optional<VaultItem>>> ordered(changes.begin(), changes.end());
  auto place = [](const auto& change) {
    return std::make_pair(DependencyRank(change.first[0]), change.second ? change.second->order : 0);
  };
  std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) { return place(a) < place(b); });
  // Every write, the announcement (the change's sequence number only, never
  // data) and the commit go in one round trip, after what the caller sends first.
  std::size_t first = batch.size();
  std::vector<Blob> ids;
  for (const auto& [name, item] : ordered) {
    ids.push_back(IdOf(name));
    if (!item) {
      batch.push_back({"UPDATE pelmora_items SET version = version + 1, seq = nextval('pelmora_seq'), body = NULL "
                       "WHERE id = $1 RETURNING version, seq",
                       {ids.back()}});
    } else {
      batch.push_back({"INSERT INTO pelmora_items(id, version, seq, body) VALUES($1, 1, nextval('pelmora_seq'), $2) "
                       "ON CONFLICT (id) DO UPDATE SET version = pelmora_items.version + 1, seq = excluded.seq, "
                       "body = excluded.body RETURNING version, seq",
                       {ids.back(), Envelope(*item)}});
    }
  }
  batch.push_back({"SELECT pg_notify($1, (SELECT max(seq) FROM pelmora_items)::text)", {std::string(kChannel)}});
  auto results = pg_.RunAndCommit(std::move(batch));
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const auto& [name, item] = ordered[i];
    const TPgResult& written = results.at(first + i);
    if (written.Rows() == 1) seq_ = std::max(seq_, written.Int(0, 1));
    if (item) {
      SaveKnown(name, Known{ids[i], written.Int(0, 0), Hash(item->body)});
    } else {
      ForgetKnown(name);
    }
  }
  PutMeta(db_, "shared_seq", ToBlob(std::to_string(seq_)));
}

void TSharedStore::Listen(std::function<void()> onChange) {
  if (listener_.joinable()) return;
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  stopping_ = false;
  listener_ = std::thread([this, onChange = std::move(onChange)] { ListenLoop(onChange); });
}

void TSharedStore::StopListening() {
  if (!listener_.joinable()) return;
  stopping_ = true;
  [[maybe_unused]] auto written = ::write(wakeFds_[1], "x", 1);
  listener_.join();
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
  wakeFds_[0] = wakeFds_[1] = -1;
}

void TSharedStore::Hear(const std::string& payload) {
  // Writes announce their sequence number; a new master password says "keys".
  if (payload == "keys") keysHeard_ = true;
  char* end = nullptr;
  long long seq = std::strtoll(payload.c_str(), &end, 10);
  if (end == payload.c_str() || *end) return;
  for (auto known = heard_.load(); seq > known && !heard_.compare_exchange_weak(known, seq);) {
  }
}

void TSharedStore::ListenLoop(std::function<void()> onChange) {
  TPgConnection conn(pg_.address(), pg_.passwordFile());
  auto wait = [&](int fd, int timeoutMs) {
    pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
  };
  while (!stopping_) {
    try {
      conn.Exec("LISTEN pelmora_vault");
      ++epoch_;
      listening_ = true;
      onChange();  // catch up on what was written while not listening
      while (!stopping_) {
        wait(conn.Socket(), -1);
        if (stopping_) break;
        auto notes = conn.TakeNotifications();
        if (notes.empty()) continue;
        for (const auto& payload : notes) Hear(payload);
        onChange();
      }
    } catch (const std::exception&) {
      listening_ = false;
      conn.Close();
      wait(-1, 500);  // the server is away: look again shortly
    }
  }
  listening_ = false;
}

}  // namespace pelmora::manager
