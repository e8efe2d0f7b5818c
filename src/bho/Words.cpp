/*
 * SetText scans byte by byte and cuts a piece at each byte found in the delimiter string, so a
 * multi-byte delimiter splits on each of its bytes.
 */
#include "bho/Words.h"

namespace pelmora::bho {

void TWords::SetText(const std::string& text) {
  items_.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (delimiters_.find(text[i]) == std::string::npos) continue;
    items_.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  // Example: with delimiters "; ", "0; url=x" gives "0", "" and "url=x".
  if (start < text.size()) items_.push_back(text.substr(start));
}

}  // namespace pelmora::bho
