/*
 * Splits text into lines, taking CR LF as one break.
 */
#include "dialogs/DialogText.h"

namespace pelmora {

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Skips the LF of a CR LF pair so it does not end an extra empty line. A lone CR or LF still
    // counts, so "a\n\nb" gives "a", "", "b", and "a\r\nb\n" gives "a", "b".
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace pelmora
