#pragma once
// Which values the interface keeps masked until the user reveals them, one
// at a time: the profile's password fields and form fields of type password.
#include <string>
#include <vector>

namespace pelmora::manager::ui {

bool IsSecretProfileField(const std::string& name);
bool IsSecretFieldType(const std::string& type);
// The lines of a text area, without empty ones.
std::vector<std::string> Lines(const std::string& text);

}  // namespace pelmora::manager::ui
