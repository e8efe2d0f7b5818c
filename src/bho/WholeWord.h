#pragma once
// Whole-word search over 8-bit (UTF-8) text, used to match keywords against
// the texts of list options.
#include <cstddef>
#include <string>

namespace pelmora::bho {

// The 1-based byte position of needle's first occurrence in haystack when that
// occurrence stands as a whole word (starts the text or follows a delimiter,
// and ends the text or precedes one); 0 otherwise, and 0 for an empty needle.
// Only the first occurrence is examined. Delimiters are whole characters, so a
// multi-byte delimiter such as the no-break space is never matched by halves.
std::size_t FindWholeWord(const std::string& needle, const std::string& haystack,
                          const std::string& delimiters);

}  // namespace pelmora::bho
