#pragma once
// The vault: one SQLite file holding everything the manager keeps, alone or
// as this machine's working copy of a vault shared on PostgreSQL (its store,
// see VaultStore.h). Secret values are sealed with the vault's key; while
// the vault is locked only what needs no key (names, keys, card structure,
// settings) can be read, and nothing secret can be written.
#include <memory>
#include <mutex>
#include <string>

#include "manager/Sqlite.h"
#include "manager/VaultCrypto.h"
#include "manager/VaultStore.h"

namespace pelmora::manager {

class VaultLocked : public std::runtime_error {
 public:
  VaultLocked() : std::runtime_error("the vault is locked") {}
};

class TVault {
 public:
  // Creates a new vault file (refuses to overwrite one) with its default content.
  static std::unique_ptr<TVault> Create(const std::string& path, const std::string& password, const KdfCost& cost);
  // Creates the vault in the PostgreSQL database at `address`, or joins the
  // one there (its master password unlocks it), with a new working copy at
  // `path` that remembers the address. Answers the vault unlocked, and
  // whether it joined.
  static std::unique_ptr<TVault> CreateShared(const std::string& path, const std::string& address,
                                              const std::string& password, const KdfCost& cost, bool& joined);
  // Opens an existing vault, locked; migrates its schema. A working copy of
  // a shared vault is opened with its store.
  static std::unique_ptr<TVault> Open(const std::string& path);

  // False for a wrong password (the vault stays as it was).
  bool Unlock(const std::string& password);
  void Lock();
  bool Unlocked() const { return key_ != nullptr; }

  // Raise VaultLocked while locked; Open raises for a value that does not
  // belong to this vault and label.
  Blob SealBytes(const Blob& plain, const std::string& label) const;
  Blob OpenBytes(const Blob& sealed, const std::string& label) const;
  Blob SealText(const std::string& text, const std::string& label) const { return SealBytes(ToBlob(text), label); }
  std::string OpenText(const Blob& sealed, const std::string& label) const {
    return FromBlob(OpenBytes(sealed, label));
  }

  TDatabase& db() { return *db_; }
  IVaultStore& store() { return *store_; }
  const std::string& path() const { return path_; }
  // The shared store's address; empty for a vault kept in its file alone.
  const std::string& address() const { return address_; }

 private:
  TVault(std::string path, std::unique_ptr<TDatabase> db);
  // The vault's key for a password, nullptr when the password is wrong.
  std::unique_ptr<TVaultKey> Derive(const std::string& password);
  void AttachStore(std::unique_ptr<IVaultStore> store);

  std::string path_;
  std::string address_;
  std::unique_ptr<TDatabase> db_;
  std::unique_ptr<IVaultStore> store_;
  std::unique_ptr<TVaultKey> key_;
};

}  // namespace pelmora::manager
