/*
 * Resolves backslash paths under the three root keys that the constructor creates. Each operation
 * walks the path one step at a time from a root: CreateKey adds missing keys, OpenKey stops at the
 * first missing one, and both deletes locate their key or its parent through OpenKey.
 */
#include "platform/com/RegistryTree.h"

#include "platform/com/Exception.h"

namespace pelmora::com {

namespace {

// Splits off the last step of a path: {"a\b", "c"} for "a\b\c".
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  // Only the last separator counts; with none, the whole path is the name and the parent path is
  // empty, which OpenKey takes as the root.
  auto cut = path.rfind('\\');
  if (cut == std::string_view::npos) return {std::string_view{}, path};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

template <class Step>
void ForEachStep(std::string_view path, Step step) {
  while (!path.empty()) {
    auto cut = path.find('\\');
    step(path.substr(0, cut));
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
    // So "a\" yields the steps "a" and "", and a leading separator yields an empty first step.
    if (path.empty()) step(path);  // a trailing separator names an empty step
  }
}

}  // namespace

const char* RootKeyName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case RootKey::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case RootKey::CurrentUser:
      return "HKEY_CURRENT_USER";
  }
  return "";
}

std::optional<RootKey> ParseRootKey(std::string_view name) {
  for (RootKey root : kRootKeys) {
    // Both sides go through FoldRegistryName, so the match is on folded names; an unknown name
    // gives nullopt.
    if (FoldRegistryName(name) == FoldRegistryName(RootKeyName(root))) return root;
  }
  return std::nullopt;
}

RegistryTree::RegistryTree() {
  for (RootKey root : kRootKeys) {
    roots_[static_cast<std::size_t>(root)] = std::make_unique<RegistryKey>(RootKeyName(root));
  }
}

RegistryKey& RegistryTree::CreateKey(RootKey root, std::string_view path) {
  RegistryKey* key = &Root(root);
  ForEachStep(path, [&](std::string_view step) { key = &key->Create(step); });
  return *key;
}

RegistryKey* RegistryTree::OpenKey(RootKey root, std::string_view path) {
  RegistryKey* key = &Root(root);
  ForEachStep(path, [&](std::string_view step) {
    // Once the key is null, the remaining steps are skipped; an empty step gives null without
    // reaching Find.
    if (key) key = step.empty() ? nullptr : key->Find(step);
  });
  return key;
}

const RegistryKey* RegistryTree::OpenKey(RootKey root, std::string_view path) const {
  return const_cast<RegistryTree*>(this)->OpenKey(root, path);
}

bool RegistryTree::DeleteKey(RootKey root, std::string_view path) {
  if (path.empty()) throw Exception(std::string("cannot delete the root ") + RootKeyName(root));
  auto [parentPath, name] = SplitLast(path);
  RegistryKey* parent = OpenKey(root, parentPath);
  return parent && parent->Remove(name);
}

bool RegistryTree::DeleteValue(RootKey root, std::string_view path, std::string_view name) {
  RegistryKey* key = OpenKey(root, path);
  return key && key->RemoveValue(name);
}

}  // namespace pelmora::com
