/*
 * Opens or creates the profile's Default/Preferences file, reads it as JSON, sets each preference
 * listed in kOff to its value, and writes the whole object back through ReplaceFile. Keys not
 * listed in kOff are carried over unchanged. A file that is missing, unreadable or not a JSON
 * object starts from an empty object.
 */
#include "engines/chromium/ProfilePreferences.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engines/remote/ReplaceFile.h"

namespace pelmora::chromium {

namespace {

using Json = nlohmann::json;

// Preference paths (dotted as Chromium names them) and the value each gets.
const std::pair<const char*, bool> kOff[] = {
    {"credentials_enable_service", false},    // "Offer to save passwords"
    {"credentials_enable_autosignin", false},  // sign in with saved passwords
    {"profile.password_manager_enabled", false},
    {"autofill.enabled", false},
    {"autofill.profile_enabled", false},      // addresses
    {"autofill.credit_card_enabled", false},  // payment cards
};

// The dotted path is walked one segment at a time, and any value in the way that is not an object
// is replaced. For example, "autofill.enabled" on {"autofill": true} gives {"autofill":
// {"enabled": false}}.
void Put(Json& preferences, const std::string& dotted, bool value) {
  Json* node = &preferences;
  std::size_t start = 0;
  for (std::size_t dot; (dot = dotted.find('.', start)) != std::string::npos; start = dot + 1) {
    Json& child = (*node)[dotted.substr(start, dot - start)];
    if (!child.is_object()) child = Json::object();
    node = &child;
  }
  (*node)[dotted.substr(start)] = value;
}

}  // namespace

void TurnOffOwnFilling(const std::filesystem::path& profile) {
  std::filesystem::path dir = profile / "Default";
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "Preferences";
  Json preferences = Json::object();
  if (std::ifstream in(file); in) {
    // With exceptions turned off, bad JSON parses to a discarded value, which is not an object, so
    // it is reset to an empty object below.
    preferences = Json::parse(in, nullptr, false);
    if (!preferences.is_object()) preferences = Json::object();
  }
  for (const auto& [path, value] : kOff) Put(preferences, path, value);
  if (!remote::ReplaceFile(file, preferences.dump()))
    throw std::runtime_error("cannot write Chromium's preferences in " + dir.string());
}

}  // namespace pelmora::chromium
