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

// The profile field that holds the user's password: a credential, never
// offered to a page for which the user did not choose it.
inline constexpr std::string_view kPasswordField = "Password";

// The profile field a page field most likely asks for, from its name and
// input type ("email", "tel", ...), or empty when the table does not know it.
// Names are compared without case, spaces, dashes, dots and underscores; a
// known name also stands for the field as the last words of a longer name,
// split at separators and at a camel-case change ("billing_email",
// "customer[firstname]", "billingEmail"), never inside a word ("compass").
std::string BuiltInFieldFor(const std::string& name, const std::string& type);

// Whether a profile field holds a credential: the password field, or a field
// whose own name the table reads as a password ("Bank password").
bool IsCredentialField(const std::string& fieldName);

// The key under which names are compared: lower case, letters and digits only.
std::string FoldFieldName(const std::string& name);

}  // namespace pelmora::manager
