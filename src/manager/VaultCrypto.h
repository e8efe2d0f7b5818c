#pragma once
// The vault's cryptography: the master password derives the key with
// Argon2id; every secret value is sealed with XChaCha20-Poly1305 under a
// fresh random nonce, with a label of where it is stored as associated data
// so a sealed value cannot be moved to another column unnoticed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::manager {

using Blob = std::vector<std::uint8_t>;

struct KdfCost {
  std::uint64_t opsLimit;
  std::uint64_t memLimitBytes;
  static KdfCost Default();  // libsodium's "moderate" cost
  static KdfCost Minimum();  // for tests only
};

// The derived key, kept in locked memory that is wiped when freed.
class TVaultKey {
 public:
  static constexpr std::size_t kSize = 32;
  TVaultKey();
  ~TVaultKey();
  TVaultKey(const TVaultKey&) = delete;
  TVaultKey& operator=(const TVaultKey&) = delete;
  unsigned char* data() { return bytes_; }
  const unsigned char* data() const { return bytes_; }

 private:
  unsigned char* bytes_;
};

// Raises when libsodium cannot start.
void InitCrypto();
Blob RandomSalt();
// A new random key (a vault's data key, a shared vault's index key).
std::unique_ptr<TVaultKey> RandomKey();
// Raises when the cost cannot be met (out of memory) or is out of range.
std::unique_ptr<TVaultKey> DeriveKey(const std::string& password, const Blob& salt, const KdfCost& cost);
// nonce || ciphertext+tag.
Blob Seal(const TVaultKey& key, const Blob& plain, const std::string& label);
// nullopt when the value was not sealed with this key and label, or was altered.
std::optional<Blob> Unseal(const TVaultKey& key, const Blob& sealed, const std::string& label);

Blob ToBlob(const std::string& text);
std::string FromBlob(const Blob& blob);

}  // namespace pelmora::manager
