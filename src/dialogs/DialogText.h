#pragma once
// Texts that travel one entry a line into the dialogs.
#include <string>
#include <vector>

namespace pelmora {

// Lines split at CR, LF or CR LF; a line break at the very end starts no
// further line, and an empty text has no lines.
std::vector<std::u16string> SplitLines(const std::u16string& text);

}  // namespace pelmora
