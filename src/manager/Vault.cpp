#include "manager/Vault.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/ProgramPaths.h"
#include "manager/VaultDefaults.h"
#include "manager/VaultSchema.h"

namespace pelmora::manager {

namespace {

// A known text sealed at creation: opening it tells a right password from a wrong one.
constexpr const char* kCheckText = "pelmora vault key check";
constexpr const char* kCheckLabel = "vault_meta.check";

void PutMeta(TDatabase& db, const char* name, const Blob& value) {
  db.Prepare("INSERT OR REPLACE INTO vault_meta(name, value) VALUES(?1, ?2)").Bind(1, std::string(name)).Bind(2, value).Run();
}

Blob GetMeta(TDatabase& db, const char* name) {
  auto s = db.Prepare("SELECT value FROM vault_meta WHERE name = ?1");
  s.Bind(1, std::string(name));
  if (!s.Step()) throw SqliteError(std::string("the vault lacks its ") + name + "; it was not made by pelmora-manager init");
  return s.BlobAt(0);
}

Blob NumberBlob(std::uint64_t n) { return ToBlob(std::to_string(n)); }
std::uint64_t BlobNumber(const Blob& b) { return std::stoull(FromBlob(b)); }

}  // namespace

TVault::TVault(std::string path, std::unique_ptr<TDatabase> db) : path_(std::move(path)), db_(std::move(db)) {}

std::unique_ptr<TVault> TVault::Create(const std::string& path, const std::string& password, const KdfCost& cost) {
  InitCrypto();
  if (::access(path.c_str(), F_OK) == 0) throw SqliteError("a vault already exists at " + path);
  if (password.empty()) throw std::runtime_error("the master password must not be empty");
  mode_t old = ::umask(077);  // the vault and its WAL are for the owner only
  auto db = std::make_unique<TDatabase>(path, true);
  ::umask(old);
  MigrateSchema(*db);
  std::unique_ptr<TVault> vault(new TVault(path, std::move(db)));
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
  return std::unique_ptr<TVault>(new TVault(path, std::move(db)));
}

std::unique_ptr<TVaultKey> TVault::Derive(const std::string& password) {
  KdfCost cost{BlobNumber(GetMeta(*db_, "kdf_ops")), BlobNumber(GetMeta(*db_, "kdf_mem"))};
  return DeriveKey(password, GetMeta(*db_, "salt"), cost);
}

bool TVault::Unlock(const std::string& password) {
  auto key = Derive(password);
  auto check = Unseal(*key, GetMeta(*db_, "check"), kCheckLabel);
  if (!check || FromBlob(*check) != kCheckText) return false;
  key_ = std::move(key);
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
