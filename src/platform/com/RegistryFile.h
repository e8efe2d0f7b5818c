#pragma once
// The registry file: where it lives, reading it, and changing it safely.
//
// Readers see either the old or the new content, never a half-written file:
// a change writes a temporary file beside the registry and renames it over
// the old one. Writers exclude each other through an exclusive lock on
// "<file>.lock", so two processes that change the registry at the same time
// both keep their changes.
#include <filesystem>
#include <optional>

#include "platform/com/RegistryTree.h"

namespace pelmora::com {

inline constexpr const char* kRegistryEnvironment = "PELMORA_REGISTRY";

// The registry file: `given` when set, else $PELMORA_REGISTRY, else
// $XDG_CONFIG_HOME/pelmora/registry, else ~/.config/pelmora/registry.
// Throws com::Exception when none of these can be found.
std::filesystem::path RegistryPath(const std::optional<std::filesystem::path>& given = {});

// Reads the registry; a file that does not exist is an empty registry.
RegistryTree LoadRegistry(const std::filesystem::path& file);

// One change of the registry: locks the other writers out, reads the current
// content, lets the caller change the tree, and writes it back on Commit.
// Destroyed without Commit, it leaves the file as it was. Throws
// com::Exception when the file cannot be locked, read or written.
class RegistryTransaction {
 public:
  explicit RegistryTransaction(std::filesystem::path file);
  ~RegistryTransaction();
  RegistryTransaction(const RegistryTransaction&) = delete;
  RegistryTransaction& operator=(const RegistryTransaction&) = delete;

  RegistryTree& tree() { return tree_; }
  void Commit();

 private:
  std::filesystem::path file_;
  int lockFd_ = -1;
  RegistryTree tree_;
};

}  // namespace pelmora::com
