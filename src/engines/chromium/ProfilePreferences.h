#pragma once
// Chromium's own password saving and address and card autofill are turned
// off in the profiles we start it on, so that Chromium's filler never
// competes with ours (two save bubbles, two sets of suggestions). They are
// preferences of the profile, kept in its Default/Preferences file; the
// user's other preferences there stay as they are.
#include <filesystem>

namespace pelmora::chromium {

// Sets the preferences in the profile before Chromium starts on it. A
// Preferences file that is not JSON is replaced, as Chromium itself would.
// Raises std::runtime_error when the file cannot be written.
void TurnOffOwnFilling(const std::filesystem::path& profile);

}  // namespace pelmora::chromium
