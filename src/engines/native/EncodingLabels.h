#pragma once
// The names a page may give its encoding, mapped as browsers map them: every
// label of the Encoding Standard to the one encoding it stands for
// ("latin1", "ascii" and "iso-8859-1" all mean windows-1252, "latin2" means
// iso-8859-2, "gb2312" means gbk...).
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::native {

// The encoding's name in lower case ("windows-1252", "utf-8", "shift_jis"),
// or nothing for a label no browser knows. Leading and trailing white space
// and letter case do not matter.
std::optional<std::string> EncodingForLabel(std::string_view label);

}  // namespace pelmora::native
