#pragma once
// Profiles, the profile fields (shared by all profiles, in groups), each
// profile's values per field (sealed), the synonyms learned for fields and
// the page fields bound to profile fields.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "manager/Vault.h"

namespace pelmora::manager {

// The group of the fields the user adds himself.
inline constexpr const char* kCustomFieldGroup = "Custom";

struct ProfileField {
  std::int64_t id = 0;
  std::string name;
  std::string group;
};

class TProfileStore {
 public:
  explicit TProfileStore(TVault& vault) : vault_(vault), db_(vault.db()) {}

  std::vector<std::string> Names();
  std::string ActiveName();
  // The id of the named profile, or of the active one for an empty name.
  std::optional<std::int64_t> Find(const std::string& name);
  // Raises for an unknown name.
  void Select(const std::string& name);
  // Adds a profile (the first one becomes active); answers its id.
  std::int64_t Add(const std::string& name);
  // Raises for an unknown name; another profile becomes active when needed.
  void Remove(const std::string& name);

  std::vector<ProfileField> Fields();
  std::optional<ProfileField> FindField(const std::string& name);
  // The field's id, creating it in `group` when missing.
  std::int64_t EnsureField(const std::string& name, const std::string& group);

  // Sealed values; these raise VaultLocked while the vault is locked.
  std::vector<std::string> Values(std::int64_t profile, std::int64_t field);
  // Adds a value unless the field has it already; answers whether it was added.
  bool AddValue(std::int64_t profile, std::int64_t field, const std::string& value);
  void ReplaceValues(std::int64_t profile, std::int64_t field, const std::vector<std::string>& values);

  void PutSynonym(std::int64_t field, const std::string& synonym);
  std::optional<ProfileField> FieldForSynonym(const std::string& name);
  std::vector<std::pair<std::string, std::string>> Synonyms();  // synonym, field name

  void PutBinding(const std::string& pageKey, const std::string& fieldName, std::int64_t field);
  std::optional<ProfileField> FieldForBinding(const std::string& pageKey, const std::string& fieldName);

 private:
  std::optional<ProfileField> FieldWhere(const char* sql, const std::vector<std::string>& args);

  TVault& vault_;
  TDatabase& db_;
};

}  // namespace pelmora::manager
