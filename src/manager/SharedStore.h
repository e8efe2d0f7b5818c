#pragma once
// The vault kept in a PostgreSQL database that several managers share.
// The server holds only sealed items under keyed-hash ids, their versions,
// and the vault's key material (the data key wrapped by the master
// password's key, the index key wrapped by the data key). Every write takes
// the vault's write lock, brings in what others wrote since this copy last
// looked, settles clashes with this transaction's own changes, writes the
// changed items with their versions bumped and announces them (NOTIFY with
// the change's sequence number, never data), all in one transaction.
#include <atomic>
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

// The key material kept with a shared vault.
struct SharedVaultKeys {
  Blob salt;
  std::uint64_t kdfOps = 0;
  std::uint64_t kdfMem = 0;
  Blob dataKey;   // sealed with the master password's key
  Blob check;     // a known text sealed with the data key
  Blob indexKey;  // sealed with the data key
};

class TSharedStore : public IVaultStore {
 public:
  // db is the working copy; the index key is read from its meta once set.
  TSharedStore(TDatabase& db, std::string address);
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

  void LoadKnown();
  void SaveKnown(const std::string& name, const Known& known);
  void ForgetKnown(const std::string& name);
  Blob IdOf(const std::string& name) const;
  Blob Envelope(const VaultItem& item) const;
  VaultItem OpenEnvelope(const Blob& sealed) const;
  // What others wrote since this copy's last sequence number.
  std::vector<Remote> Fetch();
  void Take(const Remote& remote);
  // Keeps this machine's version of a clashing record under another name.
  void SetAside(const VaultItem& mine);
  void Publish(const std::map<std::string, VaultItem>& snapshot);
  void ListenLoop(std::function<void()> onChange);

  TDatabase& db_;
  TPgConnection pg_;
  std::unique_ptr<TVaultKey> indexKey_;
  std::map<std::string, Known> known_;
  std::map<std::string, std::string> namesById_;
  std::int64_t seq_ = 0;
  int brought_ = 0;
  std::string host_;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  int wakeFds_[2] = {-1, -1};
};

}  // namespace pelmora::manager
