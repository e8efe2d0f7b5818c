#pragma once
// The profile fields a new vault starts with, in groups, and the built-in
// table that recognises common page field names in several languages.
#include <span>
#include <string>
#include <string_view>

namespace pelmora::manager {

struct CatalogueField {
  std::string_view name;
  std::string_view group;
};

std::span<const CatalogueField> DefaultProfileFields();

// The profile field a page field most likely asks for, from its name and
// input type ("email", "tel", ...), or empty when the table does not know it.
// Names are compared without case, spaces, dashes, dots and underscores.
std::string BuiltInFieldFor(const std::string& name, const std::string& type);

// The key under which names are compared: lower case, letters and digits only.
std::string FoldFieldName(const std::string& name);

}  // namespace pelmora::manager
