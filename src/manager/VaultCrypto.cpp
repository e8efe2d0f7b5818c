/*
 * Wraps libsodium for the vault. InitCrypto has to succeed before the other functions here, since
 * libsodium requires sodium_init to be called first. A key is either derived from a password and a
 * salt with Argon2id or drawn at random, and it lives in sodium_malloc memory. Seal and Unseal use
 * that key with XChaCha20-Poly1305: a random nonce leads each sealed value, and the caller's label
 * is bound in as associated data. Unseal undoes Seal and answers nullopt on any mismatch.
 */
#include "manager/VaultCrypto.h"

#include <sodium.h>

#include <new>
#include <stdexcept>

namespace pelmora::manager {

KdfCost KdfCost::Default() { return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE}; }
KdfCost KdfCost::Minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

// sodium_malloc answers null when it cannot get guarded memory; that becomes bad_alloc, so a
// constructed key always has its 32 bytes.
TVaultKey::TVaultKey() : bytes_(static_cast<unsigned char*>(sodium_malloc(kSize))) {
  if (!bytes_) throw std::bad_alloc();
}

// sodium_free zeroes the bytes before releasing them.
TVaultKey::~TVaultKey() { sodium_free(bytes_); }

void InitCrypto() {
  if (sodium_init() < 0) throw std::runtime_error("cannot start the cryptography library");
}

std::unique_ptr<TVaultKey> RandomKey() {
  auto key = std::make_unique<TVaultKey>();
  randombytes_buf(key->data(), TVaultKey::kSize);
  return key;
}

Blob RandomSalt() {
  Blob salt(crypto_pwhash_SALTBYTES);
  randombytes_buf(salt.data(), salt.size());
  return salt;
}

std::unique_ptr<TVaultKey> DeriveKey(const std::string& password, const Blob& salt, const KdfCost& cost) {
  // The salt size is checked before hashing, so a cut or padded stored salt stops here instead of
  // silently deriving some other key.
  if (salt.size() != crypto_pwhash_SALTBYTES) throw std::runtime_error("the vault's key salt is damaged");
  // A stored or requested cost below libsodium's floor is refused rather than raised to it, so a
  // vault cannot be opened with a weakened derivation.
  if (cost.opsLimit < crypto_pwhash_OPSLIMIT_MIN || cost.memLimitBytes < crypto_pwhash_MEMLIMIT_MIN) {
    throw std::runtime_error("the vault's key cost is below the minimum");
  }
  auto key = std::make_unique<TVaultKey>();
  // With the size and cost already checked, a non-zero answer from crypto_pwhash is taken as the
  // memory limit not being met.
  if (crypto_pwhash(key->data(), TVaultKey::kSize, password.data(), password.size(), salt.data(), cost.opsLimit,
                    static_cast<std::size_t>(cost.memLimitBytes), crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("not enough memory to derive the vault key");
  }
  return key;
}

Blob Seal(const TVaultKey& key, const Blob& plain, const std::string& label) {
  constexpr std::size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  // The buffer is sized for nonce, text and tag: a 10-byte value takes 24 + 10 + 16 = 50 bytes.
  Blob sealed(nonceSize + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  // The nonce is written into the head of the output and then passed as the public nonce, so the
  // sealed blob carries everything Unseal needs except the key and label.
  randombytes_buf(sealed.data(), nonceSize);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + nonceSize, &length, plain.data(), plain.size(),
                                             reinterpret_cast<const unsigned char*>(label.data()), label.size(),
                                             nullptr, sealed.data(), key.data());
  // Trims to the length the cipher reports, which is the nonce plus text plus tag reserved above.
  sealed.resize(nonceSize + length);
  return sealed;
}

std::optional<Blob> Unseal(const TVaultKey& key, const Blob& sealed, const std::string& label) {
  constexpr std::size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  // Anything shorter than 40 bytes cannot hold a nonce and a tag, so it is rejected before any
  // arithmetic could underflow.
  if (sealed.size() < nonceSize + crypto_aead_xchacha20poly1305_ietf_ABYTES) return std::nullopt;
  Blob plain(sealed.size() - nonceSize - crypto_aead_xchacha20poly1305_ietf_ABYTES);
  unsigned long long length = 0;
  // Decryption checks the tag over the ciphertext and the label: a wrong key, a different label or
  // any changed byte gives a non-zero answer and so nullopt.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &length, nullptr, sealed.data() + nonceSize,
                                                 sealed.size() - nonceSize,
                                                 reinterpret_cast<const unsigned char*>(label.data()), label.size(),
                                                 sealed.data(), key.data()) != 0) {
    return std::nullopt;
  }
  plain.resize(length);
  return plain;
}

Blob ToBlob(const std::string& text) { return Blob(text.begin(), text.end()); }
std::string FromBlob(const Blob& blob) { return std::string(blob.begin(), blob.end()); }

}  // namespace pelmora::manager
