#pragma once
// The preferences of the profiles we start Firefox on, in the profile's
// user.js (read by Firefox at every start, over its own prefs.js): Firefox
// keeps no passwords and no form history and fills no forms itself (Pelmora
// does), asks nothing at start, calls nowhere, and lets a page open the
// windows it asks for (NewWindow2 decides, not Firefox's pop-up blocker).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::firefox {

// Preferences as names and the values user.js writes for them.
using TPreferences = std::vector<std::pair<std::string, std::string>>;

// The user.js text with our preferences and the `more` a launch asks for:
// the user's own lines of `current` stay as they were, ours replace any
// line that set one of them.
std::string WithOurPreferences(const std::string& current, const TPreferences& more = {});

// Writes them into the profile before Firefox starts on it (replacing the
// file whole). Raises std::runtime_error when the file cannot be written.
void WritePreferences(const std::filesystem::path& profile, const TPreferences& more = {});

}  // namespace pelmora::firefox
