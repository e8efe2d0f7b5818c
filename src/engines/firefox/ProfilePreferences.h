#pragma once
// The preferences of the profiles we start Firefox on, in the profile's
// user.js (read by Firefox at every start, over its own prefs.js).
//
// A person's everyday profile keeps every protection Firefox has (Safe
// Browsing, the pop-up blocker, updates, its network checks): only what
// driving it needs changes (no first-run pages, default-browser question or
// close warning, no restored session, which would open tabs nobody drives,
// and the remote agent's own automation preferences refused), and Firefox keeps no passwords and no form history and fills no forms
// itself, so that one filler fills. A temporary profile (tests, automation)
// is quieter still: it calls nowhere, reports nothing, updates nothing, and
// lets a page open the windows it asks for (NewWindow2 decides). docs/firefox.md
// lists each preference with its reason.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::firefox {

// Preferences as names and the values user.js writes for them.
using TPreferences = std::vector<std::pair<std::string, std::string>>;

enum class TProfileKind { Everyday, Temporary };

// The user.js text with our preferences for the kind of profile and the
// `more` a launch asks for: the user's own lines of `current` stay as they
// were; ours replace any line that set one of them, and the temporary
// profile's preferences go from an everyday profile's file.
std::string WithOurPreferences(const std::string& current, TProfileKind kind,
                               const TPreferences& more = {});

// An everyday profile's prefs.js without the values a temporary profile's
// user.js, or Firefox's remote agent, would have left there (Firefox keeps
// them in prefs.js): a protection turned off that way comes back on. A
// value the user chose differently stays.
std::string WithoutTemporaryValues(const std::string& prefsJs);

// Writes them into the profile before Firefox starts on it (replacing the
// files whole). Raises std::runtime_error when a file cannot be written.
void WritePreferences(const std::filesystem::path& profile, TProfileKind kind,
                      const TPreferences& more = {});

}  // namespace pelmora::firefox
