#pragma once
// The vault kept in a PostgreSQL database that several managers share.
// The server holds only sealed items under keyed-hash ids, their versions,
// and the vault's key material (the data key wrapped by the master
// password's key, the index key wrapped by the data key). Every write takes
// the vault's write lock, brings in what others wrote since this copy last
// looked (or has the server check that nothing came), settles clashes with
// this transaction's own changes, writes the changed items with their
// versions bumped and announces them (NOTIFY with the change's sequence
// number, never data), all in one transaction.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "manager/Postgres.h"
#include "manager/VaultCrypto.h"
#include "manager/VaultItems.h"
#include "manager/VaultStore.h"

namespace pelmora::manager {

// A write that clashed with a change made on another machine and was not kept.
class VaultConflict : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server holds what no manager wrote there (older key material, a
// weaker key derivation): nothing of it is taken.
class VaultTampered : public std::runtime_error {
 public:
  VaultTampered() : std::runtime_error(kSharedVaultTampered) {}
};

// The key material kept with a shared vault.
struct SharedVaultKeys {
  Blob salt;
  std::uint64_t kdfOps = 0;
  std::uint64_t kdfMem = 0;
  Blob dataKey;   // sealed with the master password's key
  Blob check;     // a known text sealed with the data key
  Blob indexKey;  // sealed with the data key
  // Goes up whenever the master password changes: a change based on an
  // older one is refused.
  std::int64_t keyVersion = 1;
};

class TSharedStore : public IVaultStore {
 public:
  // db is the working copy; the index key is read from its meta once set.
  TSharedStore(TDatabase& db, std::string address, std::string passwordFile = {});
  ~TSharedStore() override;

  // Makes the tables when missing; the vault's keys when one is there.
  std::optional<SharedVaultKeys> ReadKeys();
  // False when another manager created the vault first.
  bool CreateVault(const SharedVaultKeys& keys);
  // The index key for this working copy (kept in its meta, not on the server).
  void UseIndexKey(const Blob& key);

  void Began() override;
  void Committing() override;
  bool Refresh() override;
  void RefreshKeys() override;
  void PublishKeys(const Blob& salt, const Blob& wrappedDataKey) override;
  void Listen(std::function<void()> onChange) override;
  void StopListening() override;

 private:
  struct Known {
    Blob id;
    std::int64_t version = 0;
    Blob hash;
  };
  struct Remote {
    std::string name;
    std::optional<VaultItem> item;  // nullopt: removed
    std::int64_t version = 0;
  };

  // The tables and functions are there as this program needs them.
  bool SchemaIsCurrent();
  // Makes or updates them when they are not.
  void EnsureSchema();
  std::int64_t KeyVersion() const;
  // Raises VaultTampered for key material that does not move forward from
  // what this copy holds.
  void CheckKeysMoveOn(const SharedVaultKeys& keys) const;
  void LoadKnown();
  // The sequence number the working copy has reached.
  void LoadSeq();
  // A transaction that brings others' changes (and with `keys` the vault's
  // key material) into the working copy; answers whether any came.
  bool BringIn(bool keys);
  void SaveKnown(const std::string& name, const Known& known);
  void ForgetKnown(const std::string& name);
  Blob IdOf(const std::string& name) const;
  Blob Envelope(const VaultItem& item) const;
  VaultItem OpenEnvelope(const Blob& sealed) const;
  // What others wrote since this copy's last sequence number: the query, and its result read.
  PgStatement FetchStatement();
  // Nothing was written elsewhere that this copy has not brought in.
  bool CaughtUp() const;
  // Rows written through the working copy's connection since it opened.
  std::int64_t RowsWritten();
  std::vector<Remote> Fetched(const TPgResult& result);
  void Take(const Remote& remote);
  // Keeps this machine's version of a clashing record under another name.
  void SetAside(const VaultItem& mine);
  // Writes the snapshot's changes, announces them and commits, after the
  // statements given (sent in the same round trip).
  void Publish(const std::map<std::string, VaultItem>& snapshot, std::vector<PgStatement> batch);
  void ListenLoop(std::function<void()> onChange);
  // Takes note of an announcement's sequence number.
  void Hear(const std::string& payload);

  TDatabase& db_;
  TPgConnection pg_;
  std::unique_ptr<TVaultKey> indexKey_;
  std::map<std::string, Known> known_;
  std::map<std::string, std::string> namesById_;
  std::int64_t seq_ = 0;
  int brought_ = 0;
  std::int64_t changesAtStart_ = 0;  // the working copy's row writes when the transaction's body began
  std::string host_;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  // The listener is connected (epoch_ counts its connections), and the
  // highest sequence number it was told of.
  std::atomic<bool> listening_{false};
  std::atomic<std::int64_t> epoch_{0};
  std::atomic<std::int64_t> heard_{0};
  std::atomic<bool> keysHeard_{false};
  // The listener's connection during which this copy last fetched everything; -1: none.
  std::int64_t fetchingEpoch_ = -1;
  std::int64_t fetchedEpoch_ = -1;
  std::chrono::steady_clock::time_point lastLook_{};  // the last fetch or look that answered
  int wakeFds_[2] = {-1, -1};
};

}  // namespace pelmora::manager
