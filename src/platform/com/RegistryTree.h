#pragma once
// The whole registry in memory: three root keys, addressed by paths whose
// steps are separated by backslashes ("CLSID\{...}\InprocServer32").
#include <array>
#include <optional>
#include <string_view>

#include "platform/com/RegistryKey.h"

namespace pelmora::com {

enum class RootKey { ClassesRoot, LocalMachine, CurrentUser };

inline constexpr std::array kRootKeys = {RootKey::ClassesRoot, RootKey::LocalMachine,
                                         RootKey::CurrentUser};

// "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER".
const char* RootKeyName(RootKey root);
std::optional<RootKey> ParseRootKey(std::string_view name);

class RegistryTree {
 public:
  RegistryTree();

  RegistryKey& Root(RootKey root) { return *roots_[static_cast<std::size_t>(root)]; }
  const RegistryKey& Root(RootKey root) const { return *roots_[static_cast<std::size_t>(root)]; }

  // Opens the key, creating every missing step; an empty path is the root.
  // Throws com::Exception for a path with an empty or invalid step.
  RegistryKey& CreateKey(RootKey root, std::string_view path);
  // Opens an existing key; null when some step does not exist.
  RegistryKey* OpenKey(RootKey root, std::string_view path);
  const RegistryKey* OpenKey(RootKey root, std::string_view path) const;
  // Deletes the key with its subkeys; false when it did not exist. The root
  // itself cannot be deleted.
  bool DeleteKey(RootKey root, std::string_view path);
  // Deletes one value of a key; false when the key or the value did not exist.
  bool DeleteValue(RootKey root, std::string_view path, std::string_view name);

 private:
  std::array<std::unique_ptr<RegistryKey>, kRootKeys.size()> roots_;
};

}  // namespace pelmora::com
