#pragma once
// The manager's settings: named texts in the vault, not secret. The names
// and their defaults are listed here so admin commands and the daemon agree.
#include <cstdint>
#include <string>
#include <vector>

#include "manager/Sqlite.h"

namespace pelmora::manager {

namespace setting {
inline constexpr const char* kPacked = "settings";          // the packed byte of a window's settings
inline constexpr const char* kLanguage = "language";        // catalogue name, "en" by default
inline constexpr const char* kViewMode = "view_mode";       // 0, or 1 for the compact dialogs with a banner
inline constexpr const char* kIdleLock = "idle_lock_seconds";  // 0: never lock on idle
inline constexpr const char* kBannerGif = "banner_gif";     // file paths of banner content
inline constexpr const char* kBannerJpeg = "banner_jpeg";
inline constexpr const char* kBannerText = "banner_text";
inline constexpr const char* kBannerLink = "banner_link";   // where a click on the banner leads
inline constexpr const char* kUiPort = "ui_port";          // the interface's port; 0: chosen at each start
inline constexpr const char* kLexiconRevision = "lexicon_revision";  // bumped on each lexicon change
}  // namespace setting

// Defaults packed from the settings 1,0,0,1,1,0,1.
inline constexpr std::int32_t kDefaultPackedSettings = 89;

// The setting's value, or its default ("" for a setting without one).
std::string GetSetting(TDatabase& db, const std::string& name);
std::int64_t GetIntSetting(TDatabase& db, const std::string& name);
void PutSetting(TDatabase& db, const std::string& name, const std::string& value);
// True for the names listed above.
bool IsKnownSetting(const std::string& name);
// The settings a user may change, in the order they are shown.
const std::vector<const char*>& UserSettings();
// Raises with one line for a name that is not a user setting or a value it cannot take.
void CheckUserSetting(const std::string& name, const std::string& value);

}  // namespace pelmora::manager
