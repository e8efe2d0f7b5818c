#pragma once
// A browser's preference file, replaced whole: the new text is written
// beside it (mode 0600) and renamed over it, so that a crash never leaves
// half a file for the browser to read.
#include <filesystem>
#include <string>

namespace pelmora::remote {

// Answers false (and leaves the file as it was) when it cannot be written.
bool ReplaceFile(const std::filesystem::path& file, const std::string& text);

}  // namespace pelmora::remote
