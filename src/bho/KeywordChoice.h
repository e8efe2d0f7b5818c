#pragma once
// Choosing list options by keywords: an option is better the more keywords
// its text holds as whole words, then the less text is left over once they
// are taken out, then the longer its text, then the earlier it comes.
// Texts, keywords and delimiters are 8-bit (UTF-8); lengths are in bytes.
#include <cstddef>
#include <string>
#include <vector>

namespace pelmora::bho {

struct TKeywordHit {
  int Count = 0;               // keywords found as whole words
  std::size_t Remainder = 0;   // length of the text once they were taken out
  std::size_t FullLength = 0;  // length of the whole text
};

// Tests the keywords in order, taking each found keyword's occurrence out of
// the working copy of text before the next one is tested.
TKeywordHit CountKeywords(const std::string& text, const std::vector<std::string>& keywords,
                          const std::string& delimiters);

// True when any keyword stands as a whole word in text.
bool HoldsAnyKeyword(const std::string& text, const std::vector<std::string>& keywords,
                     const std::string& delimiters);

// The index of the best option text, or -1 when no text holds a keyword.
int BestKeywordOption(const std::vector<std::string>& texts,
                      const std::vector<std::string>& keywords, const std::string& delimiters);

}  // namespace pelmora::bho
