#include "manager/Vault.h"

#include <sys/stat.h>
#include <sodium.h>
#include <unistd.h>

#include <cstring>

#include "common/ProgramPaths.h"
#include "manager/Postgres.h"
#include "manager/ServerPassword.h"
#include "manager/SharedStore.h"
#include "manager/VaultDefaults.h"
#include "manager/VaultMeta.h"
#include "manager/VaultSchema.h"

namespace pelmora::manager {

namespace {

// A known text sealed at creation: opening it tells a right password from a wrong one.
constexpr const char* kCheckText = "pelmora vault key check";
constexpr const char* kCheckLabel = "vault_meta.check";
constexpr const char* kDataKeyLabel = "vault_meta.data_key";
constexpr const char* kIndexKeyLabel = "vault_meta.index_key";

Blob NumberBlob(std::uint64_t n) { return ToBlob(std::to_string(n)); }
std::uint64_t BlobNumber(const Blob& b) { return std::stoull(FromBlob(b)); }

Blob KeyBytes(const TVaultKey& key) { return Blob(key.data(), key.data() + TVaultKey::kSize); }

std::unique_ptr<TDatabase> NewFile(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) throw SqliteError("a vault already exists at " + path);
  mode_t old = ::umask(077);  // the vault and its WAL are for the owner only
  auto db = std::make_unique<TDatabase>(path, true);
  ::umask(old);
  MigrateSchema(*db);
  return db;
}

// The working copy's own file of its server's password, when it has one:
// else libpq's own ways (PGPASSFILE, a service file) stay in force.
std::string ServerPasswordFile(const std::string& vaultPath) {
  std::string file = ServerPasswordFileOf(vaultPath);
  return ::access(file.c_str(), F_OK) == 0 ? file : std::string();
}

void RemoveFile(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

}  // namespace

TVault::TVault(std::string path, std::unique_ptr<TDatabase> db) : path_(std::move(path)), db_(std::move(db)) {
  AttachStore(std::make_unique<TFileStore>());
}

void TVault::AttachStore(std::unique_ptr<IVaultStore> store) {
  store_ = std::move(store);
  db_->SetHooks(store_.get());
}

std::unique_ptr<TVault> TVault::Create(const std::string& path, const std::string& password, const KdfCost& cost) {
  InitCrypto();
  if (password.empty()) throw std::runtime_error("the master password must not be empty");
  std::unique_ptr<TVault> vault(new TVault(path, NewFile(path)));
  TDatabase& d = vault->db();
  d.Transaction([&] {
    PutMeta(d, "salt", RandomSalt());
    PutMeta(d, "kdf_ops", NumberBlob(cost.opsLimit));
    PutMeta(d, "kdf_mem", NumberBlob(cost.memLimitBytes));
    vault->key_ = vault->Derive(password);
    PutMeta(d, "check", vault->SealText(kCheckText, kCheckLabel));
    WriteDefaultContent(d);
  });
  return vault;
}

std::unique_ptr<TVault> TVault::CreateShared(const std::string& path, const std::string& address,
                                             const std::string& password, const KdfCost& cost, bool& joined) {
  InitCrypto();
  if (password.empty()) throw std::runtime_error("the master password must not be empty");
  std::unique_ptr<TVault> vault(new TVault(path, NewFile(path)));
  try {
    TDatabase& d = vault->db();
    auto shared = std::make_unique<TSharedStore>(d, address, ServerPasswordFile(path));
    auto keys = shared->ReadKeys();
    joined = keys.has_value();
    if (!joined) {
      // A new vault: a random data key, wrapped by the master password's key;
      // a random index key for the ids, wrapped by the data key.
      keys = SharedVaultKeys{};
      keys->salt = RandomSalt();
      keys->kdfOps = cost.opsLimit;
      keys->kdfMem = cost.memLimitBytes;
      auto wrapping = DeriveKey(password, keys->salt, cost);
      auto dataKey = RandomKey();
      auto indexKey = RandomKey();
      keys->dataKey = Seal(*wrapping, KeyBytes(*dataKey), kDataKeyLabel);
      keys->check = Seal(*dataKey, ToBlob(kCheckText), kCheckLabel);
      keys->indexKey = Seal(*dataKey, KeyBytes(*indexKey), kIndexKeyLabel);
      if (!shared->CreateVault(*keys)) {
        throw std::runtime_error("another manager created the shared vault at the same moment; run init again to join it");
      }
    }
    d.Transaction([&] {
      PutMeta(d, "salt", keys->salt);
      PutMeta(d, "kdf_ops", NumberBlob(keys->kdfOps));
      PutMeta(d, "kdf_mem", NumberBlob(keys->kdfMem));
      PutMeta(d, "data_key", keys->dataKey);
      PutMeta(d, "check", keys->check);
      PutMeta(d, "key_version", NumberBlob(static_cast<std::uint64_t>(keys->keyVersion)));
    });
    if (!vault->Unlock(password)) throw std::runtime_error("Wrong password");
    Blob indexKey = vault->OpenBytes(keys->indexKey, kIndexKeyLabel);
    d.Transaction([&] {
      PutMeta(d, "index_key", indexKey);
      PutMeta(d, "store", ToBlob(address));
    });
    shared->UseIndexKey(indexKey);
    sodium_memzero(indexKey.data(), indexKey.size());
    vault->address_ = address;
    vault->AttachStore(std::move(shared));
    // Joining brings the whole vault in; creating publishes the first content.
    d.Transaction([&] {
      if (!joined) WriteDefaultContent(d);
    });
  } catch (...) {
    vault.reset();
    RemoveFile(path);
    throw;
  }
  return vault;
}

std::unique_ptr<TVault> TVault::Open(const std::string& path) {
  InitCrypto();
  if (::access(path.c_str(), F_OK) != 0) {
    throw SqliteError("no vault at " + path + " (create one with: " + CommandName("pelmora-manager") +
                      " init)");
  }
  mode_t old = ::umask(077);
  auto db = std::make_unique<TDatabase>(path, false);
  ::umask(old);
  MigrateSchema(*db);
  std::unique_ptr<TVault> vault(new TVault(path, std::move(db)));
  if (auto address = FindMeta(vault->db(), "store")) {
    vault->address_ = FromBlob(*address);
    vault->AttachStore(std::make_unique<TSharedStore>(vault->db(), vault->address_, ServerPasswordFile(path)));
  }
  return vault;
}

std::unique_ptr<TVaultKey> TVault::Derive(const std::string& password) {
  KdfCost cost{BlobNumber(GetMeta(*db_, "kdf_ops")), BlobNumber(GetMeta(*db_, "kdf_mem"))};
  auto key = DeriveKey(password, GetMeta(*db_, "salt"), cost);
  auto wrapped = FindMeta(*db_, "data_key");
  if (!wrapped) return key;  // a vault of one file: the password's key is the vault's key
  auto data = Unseal(*key, *wrapped, kDataKeyLabel);
  if (!data || data->size() != TVaultKey::kSize) return nullptr;
  auto dataKey = std::make_unique<TVaultKey>();
  std::memcpy(dataKey->data(), data->data(), TVaultKey::kSize);
  sodium_memzero(data->data(), data->size());
  return dataKey;
}

void TVault::RefreshKeys() {
  if (!address_.empty()) db_->Transaction([&] { store_->RefreshKeys(); });
}

std::unique_ptr<TVaultKey> TVault::Verify(const std::string& password) {
  auto key = Derive(password);
  if (!key) return nullptr;
  auto check = Unseal(*key, GetMeta(*db_, "check"), kCheckLabel);
  if (!check || FromBlob(*check) != kCheckText) return nullptr;
  return key;
}

bool TVault::Unlock(const std::string& password) {
  // A master password changed on another machine counts here too; while the
  // shared vault cannot be reached, the copy's own keys still unlock.
  try {
    RefreshKeys();
  } catch (const VaultUnreachable&) {
  }
  auto key = Verify(password);
  if (!key) return false;
  key_ = std::move(key);
  return true;
}

bool TVault::ChangePassword(const std::string& current, const std::string& replacement) {
  if (replacement.empty()) throw std::runtime_error("the master password must not be empty");
  // Checked against the key material the vault holds now: the server must be reachable.
  RefreshKeys();
  auto dataKey = Verify(current);
  if (!dataKey) return false;
  // A vault that began as one file sealed its content with the first
  // password's key: that key becomes its data key, wrapped from now on.
  KdfCost cost{BlobNumber(GetMeta(*db_, "kdf_ops")), BlobNumber(GetMeta(*db_, "kdf_mem"))};
  Blob salt = RandomSalt();
  auto wrapping = DeriveKey(replacement, salt, cost);
  Blob plain = KeyBytes(*dataKey);
  Blob wrapped = Seal(*wrapping, plain, kDataKeyLabel);
  sodium_memzero(plain.data(), plain.size());
  db_->Transaction([&] {
    store_->PublishKeys(salt, wrapped);
    PutMeta(*db_, "salt", salt);
    PutMeta(*db_, "data_key", wrapped);
  });
  return true;
}

void TVault::Lock() { key_.reset(); }

Blob TVault::SealBytes(const Blob& plain, const std::string& label) const {
  if (!key_) throw VaultLocked();
  return Seal(*key_, plain, label);
}

Blob TVault::OpenBytes(const Blob& sealed, const std::string& label) const {
  if (!key_) throw VaultLocked();
  auto plain = Unseal(*key_, sealed, label);
  if (!plain) throw SqliteError("a sealed value of the vault (" + label + ") is damaged");
  return *plain;
}

}  // namespace pelmora::manager
