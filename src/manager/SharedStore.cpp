#include "manager/SharedStore.h"

#include <fcntl.h>
#include <poll.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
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

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS pelmora_vault(id integer PRIMARY KEY CHECK (id = 1), salt bytea NOT NULL,
  kdf_ops bigint NOT NULL, kdf_mem bigint NOT NULL, data_key bytea NOT NULL, check_value bytea NOT NULL,
  index_key bytea NOT NULL);
CREATE SEQUENCE IF NOT EXISTS pelmora_seq;
CREATE TABLE IF NOT EXISTS pelmora_items(id bytea PRIMARY KEY, version bigint NOT NULL, seq bigint NOT NULL,
  body bytea);
CREATE INDEX IF NOT EXISTS pelmora_items_by_seq ON pelmora_items(seq);
)sql";

Blob Hash(const Blob& bytes) {
  Blob out(crypto_generichash_BYTES);
  crypto_generichash(out.data(), out.size(), bytes.data(), bytes.size(), nullptr, 0);
  return out;
}

std::string AsKey(const Blob& id) { return std::string(id.begin(), id.end()); }

// Items are written in this order so that whatever an item names (a field,
// a profile) is already there when another machine brings it in.
int Rank(char kind) {
  static const std::string kOrder = "slfpvybrdn";
  auto at = kOrder.find(kind);
  return at == std::string::npos ? static_cast<int>(kOrder.size()) : static_cast<int>(at);
}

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

TSharedStore::TSharedStore(TDatabase& db, std::string address) : db_(db), pg_(std::move(address)), host_(HostName()) {
  if (auto key = FindMeta(db_, "index_key")) UseIndexKey(*key);
}

TSharedStore::~TSharedStore() { StopListening(); }

void TSharedStore::UseIndexKey(const Blob& key) {
  if (key.size() != TVaultKey::kSize) throw SqliteError("the working copy's index key is damaged");
  indexKey_ = std::make_unique<TVaultKey>();
  std::memcpy(indexKey_->data(), key.data(), key.size());
}

std::optional<SharedVaultKeys> TSharedStore::ReadKeys() {
  pg_.Transaction([&] {
    pg_.Exec("SELECT pg_advisory_xact_lock($1)", {kWriteLock});
    pg_.Exec(kSchema);
  });
  auto r = pg_.Exec("SELECT salt, kdf_ops, kdf_mem, data_key, check_value, index_key FROM pelmora_vault");
  if (r.Rows() == 0) return std::nullopt;
  return SharedVaultKeys{r.Bytes(0, 0), static_cast<std::uint64_t>(r.Int(0, 1)), static_cast<std::uint64_t>(r.Int(0, 2)),
                         r.Bytes(0, 3), r.Bytes(0, 4), r.Bytes(0, 5)};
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
  PutMeta(db_, "salt", keys->salt);
  PutMeta(db_, "kdf_ops", ToBlob(std::to_string(keys->kdfOps)));
  PutMeta(db_, "kdf_mem", ToBlob(std::to_string(keys->kdfMem)));
  PutMeta(db_, "data_key", keys->dataKey);
  PutMeta(db_, "check", keys->check);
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
  auto seq = FindMeta(db_, "shared_seq");
  seq_ = seq ? std::stoll(FromBlob(*seq)) : 0;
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

std::vector<TSharedStore::Remote> TSharedStore::Fetch() {
  auto r = pg_.Exec("SELECT id, version, seq, body FROM pelmora_items WHERE seq > $1 ORDER BY seq", {seq_});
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
  return remote;
}

void TSharedStore::Take(const Remote& remote) {
  ++brought_;
  if (!remote.item) {
    RemoveItem(db_, remote.name);
    ForgetKnown(remote.name);
    return;
  }
  ApplyItem(db_, *remote.item);
  SaveKnown(remote.name, Known{IdOf(remote.name), remote.version, Hash(remote.item->body)});
}

void TSharedStore::Began() {
  LoadKnown();
  brought_ = 0;
  for (const auto& remote : Fetch()) Take(remote);
}

bool TSharedStore::Refresh() {
  // A look without the working copy's write lock first: most calls find nothing new.
  auto seq = FindMeta(db_, "shared_seq");
  std::int64_t since = seq ? std::stoll(FromBlob(*seq)) : 0;
  if (pg_.Exec("SELECT 1 FROM pelmora_items WHERE seq > $1 LIMIT 1", {since}).Rows() == 0) return false;
  db_.Transaction([] {});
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
  auto snapshot = SnapshotItems(db_);
  if (Changes(snapshot, known_).empty()) return;
  pg_.Transaction([&] {
    pg_.Exec("SELECT pg_advisory_xact_lock($1)", {kWriteLock});
    auto mine = Changes(snapshot, known_);
    auto remotes = Fetch();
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
    Publish(remotes.empty() ? snapshot : SnapshotItems(db_));
  });
}

void TSharedStore::Publish(const std::map<std::string, VaultItem>& snapshot) {
  auto changes = Changes(snapshot, known_);
  std::vector<std::pair<std::string, std::optional<VaultItem>>> ordered(changes.begin(), changes.end());
  auto place = [](const auto& change) {
    return std::make_pair(Rank(change.first[0]), change.second ? change.second->order : 0);
  };
  std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) { return place(a) < place(b); });
  for (const auto& [name, item] : ordered) {
    Blob id = IdOf(name);
    if (!item) {
      auto r = pg_.Exec(
          "UPDATE pelmora_items SET version = version + 1, seq = nextval('pelmora_seq'), body = NULL "
          "WHERE id = $1 RETURNING seq",
          {id});
      if (r.Rows() == 1) seq_ = std::max(seq_, r.Int(0, 0));
      ForgetKnown(name);
      continue;
    }
    auto r = pg_.Exec(
        "INSERT INTO pelmora_items(id, version, seq, body) VALUES($1, 1, nextval('pelmora_seq'), $2) "
        "ON CONFLICT (id) DO UPDATE SET version = pelmora_items.version + 1, seq = excluded.seq, body = excluded.body "
        "RETURNING version, seq",
        {id, Envelope(*item)});
    seq_ = std::max(seq_, r.Int(0, 1));
    SaveKnown(name, Known{id, r.Int(0, 0), Hash(item->body)});
  }
  PutMeta(db_, "shared_seq", ToBlob(std::to_string(seq_)));
  // The announcement carries the change's sequence number only.
  pg_.Exec("SELECT pg_notify($1, $2)", {std::string(kChannel), std::to_string(seq_)});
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

void TSharedStore::ListenLoop(std::function<void()> onChange) {
  TPgConnection conn(pg_.address());
  auto wait = [&](int fd, int timeoutMs) {
    pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
  };
  while (!stopping_) {
    try {
      conn.Exec("LISTEN pelmora_vault");
      onChange();  // catch up on what was written while not listening
      while (!stopping_) {
        wait(conn.Socket(), -1);
        if (stopping_) break;
        if (!conn.TakeNotifications().empty()) onChange();
      }
    } catch (const std::exception&) {
      conn.Close();
      wait(-1, 500);  // the server is away: look again shortly
    }
  }
}

}  // namespace pelmora::manager
