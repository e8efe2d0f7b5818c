#pragma once
// The vault: one SQLite file holding everything the manager keeps. Secret
// values are sealed with the key derived from the master password; while
// the vault is locked only what needs no key (names, keys, card structure,
// settings) can be read, and nothing secret can be written.
#include <memory>
#include <mutex>
#include <string>

#include "manager/Sqlite.h"
#include "manager/VaultCrypto.h"

namespace pelmora::manager {

class VaultLocked : public std::runtime_error {
 public:
  VaultLocked() : std::runtime_error("the vault is locked") {}
};

class TVault {
 public:
  // Creates a new vault file (refuses to overwrite one) with its default content.
  static std::unique_ptr<TVault> Create(const std::string& path, const std::string& password, const KdfCost& cost);
  // Opens an existing vault, locked; migrates its schema.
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
  const std::string& path() const { return path_; }

 private:
  TVault(std::string path, std::unique_ptr<TDatabase> db);
  std::unique_ptr<TVaultKey> Derive(const std::string& password);

  std::string path_;
  std::unique_ptr<TDatabase> db_;
  std::unique_ptr<TVaultKey> key_;
};

}  // namespace pelmora::manager
