#pragma once
// One key of the registry: named subkeys and named values, each a string or
// a 32-bit number. Names compare without regard to case and keep the case in
// which they were first written. The value with the empty name is the key's
// default value.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelmora::com {

using RegistryValue = std::variant<std::string, std::uint32_t>;

class RegistryKey {
 public:
  explicit RegistryKey(std::string name);
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  const std::string& name() const { return name_; }

  // Subkeys. Create answers the existing key when there is one (its case is
  // kept) and throws com::Exception for a name a key cannot have.
  RegistryKey* Find(std::string_view name);
  const RegistryKey* Find(std::string_view name) const;
  RegistryKey& Create(std::string_view name);
  // Removes the subkey with all its subkeys; false when there was none.
  bool Remove(std::string_view name);

  // Values. Writing a value that exists replaces its data and keeps its case.
  void SetString(std::string_view name, std::string data);
  void SetDword(std::string_view name, std::uint32_t data);
  const RegistryValue* Value(std::string_view name) const;
  std::optional<std::string> ReadString(std::string_view name) const;
  std::optional<std::uint32_t> ReadDword(std::string_view name) const;
  bool RemoveValue(std::string_view name);

  bool HasSubkeys() const { return !subkeys_.empty(); }
  bool HasValues() const { return !values_.empty(); }

  // In the order of their names without regard to case; the default value first.
  std::vector<const RegistryKey*> Subkeys() const;
  std::vector<std::pair<const std::string*, const RegistryValue*>> Values() const;

 private:
  struct NamedValue {
    std::string name;
    RegistryValue data;
  };
  void Set(std::string_view name, RegistryValue data);

  std::string name_;
  // Keyed by the case-folded name.
  std::map<std::string, std::unique_ptr<RegistryKey>> subkeys_;
  std::map<std::string, NamedValue> values_;
};

// The form under which names compare: case-folded UTF-8.
std::string FoldRegistryName(std::string_view name);

}  // namespace pelmora::com
