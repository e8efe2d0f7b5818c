/*
 * Splits text at every character of the delimiter set, dropping empty pieces. It flags a word when
 * any delimiter other than a space or a no-break space comes after it.
 */
#include "common/WideWords.h"

namespace pelmora {

void TWideWords::Split(std::u16string_view text) {
  words_.clear();
  std::size_t start = 0;
  for (std::size_t p = 0; p < text.size(); ++p) {
    char16_t c = text[p];
    if (!IsDelimiter(c)) continue;
    if (p > start) words_.push_back({std::u16string(text.substr(start, p - start)), false});
    start = p + 1;
    // Flags the most recent word even when spaces came before the mark. With delimiters " -", both
    // "plug-in" and "plug - in" flag "plug". A mark before the first word flags nothing.
    if (c != u' ' && c != u'\u00A0' && !words_.empty()) words_.back().FollowedByMark = true;
  }
  if (start < text.size()) words_.push_back({std::u16string(text.substr(start)), false});
}

}  // namespace pelmora
