/*
 * Implements a registry key as two ordered maps keyed by the case-folded name: subkeys are owned
 * through unique_ptr, and each value keeps its name as first written beside its data. Every
 * lookup, insertion and removal folds the given name first, so names that differ only in case
 * reach the same entry.
 */
#include "platform/com/RegistryKey.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/com/Exception.h"

namespace pelmora::com {

namespace {

// A key name is one step of a path: it cannot hold the separator, and the
// registry file keeps one key per line, so no control characters either.
void CheckKeyName(std::string_view name) {
  // The limit counts UTF-8 bytes, not characters; the message shows at most the first 40 bytes of
  // the name.
  constexpr std::size_t kMaxKeyName = 255;
  if (name.empty()) throw Exception("a registry key needs a name");
  if (name.size() > kMaxKeyName) {
    throw Exception("registry key name longer than 255 bytes: " + std::string(name.substr(0, 40)) +
                    "...");
  }
  for (char c : name) {
    // Control characters are the bytes below 0x20; the bytes of multi-byte UTF-8 sequences are
    // 0x80 or above and pass.
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      throw Exception("registry key name with a backslash or control character: " +
                      std::string(name));
    }
  }
}

}  // namespace

std::string FoldRegistryName(std::string_view name) {
  // Full Unicode case folding, so 'CLSID' and 'clsid' fold alike, and so do 'Straße' and
  // 'STRASSE'.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  std::string folded;
  text.foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
  return folded;
}

RegistryKey::RegistryKey(std::string name) : name_(std::move(name)) {}

RegistryKey* RegistryKey::Find(std::string_view name) {
  auto it = subkeys_.find(FoldRegistryName(name));
  return it == subkeys_.end() ? nullptr : it->second.get();
}

const RegistryKey* RegistryKey::Find(std::string_view name) const {
  // The const overload reuses the non-const search, which changes nothing.
  return const_cast<RegistryKey*>(this)->Find(name);
}

RegistryKey& RegistryKey::Create(std::string_view name) {
  CheckKeyName(name);
  auto& slot = subkeys_[FoldRegistryName(name)];
  // operator[] inserts an empty slot for a new name; filling it only when empty keeps an existing
  // key with its subkeys and its first-written case.
  if (!slot) slot = std::make_unique<RegistryKey>(std::string(name));
  return *slot;
}

bool RegistryKey::Remove(std::string_view name) {
  return subkeys_.erase(FoldRegistryName(name)) > 0;
}

void RegistryKey::Set(std::string_view name, RegistryValue data) {
  // try_emplace builds the entry only for a new name, so an existing value keeps its stored case
  // and only its data is replaced.
  auto [it, added] = values_.try_emplace(FoldRegistryName(name), NamedValue{std::string(name), {}});
  it->second.data = std::move(data);
}

void RegistryKey::SetString(std::string_view name, std::string data) { Set(name, std::move(data)); }

void RegistryKey::SetDword(std::string_view name, std::uint32_t data) { Set(name, data); }

const RegistryValue* RegistryKey::Value(std::string_view name) const {
  auto it = values_.find(FoldRegistryName(name));
  return it == values_.end() ? nullptr : &it->second.data;
}

std::optional<std::string> RegistryKey::ReadString(std::string_view name) const {
  const RegistryValue* value = Value(name);
  // A value of the other type answers nullopt, just as a missing value does.
  if (auto* text = value ? std::get_if<std::string>(value) : nullptr) return *text;
  return std::nullopt;
}

std::optional<std::uint32_t> RegistryKey::ReadDword(std::string_view name) const {
  const RegistryValue* value = Value(name);
  if (auto* number = value ? std::get_if<std::uint32_t>(value) : nullptr) return *number;
  return std::nullopt;
}

bool RegistryKey::RemoveValue(std::string_view name) {
  return values_.erase(FoldRegistryName(name)) > 0;
}

std::vector<const RegistryKey*> RegistryKey::Subkeys() const {
  std::vector<const RegistryKey*> out;
  for (const auto& [folded, key] : subkeys_) out.push_back(key.get());
  return out;
}

std::vector<std::pair<const std::string*, const RegistryValue*>> RegistryKey::Values() const {
  std::vector<std::pair<const std::string*, const RegistryValue*>> out;
  // Map order is the byte order of the folded names; the empty name folds to the empty string and
  // so comes first.
  for (const auto& [folded, value] : values_) out.emplace_back(&value.name, &value.data);
  return out;
}

}  // namespace pelmora::com
