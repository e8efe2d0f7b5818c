/*
 * Joins a list of strings into one comma text, quoting only the items that need it.
 */
#include "bho/CommaText.h"

namespace pelmora::bho {

namespace {

bool NeedsQuotes(const std::u16string& item) {
  for (char16_t c : item)
    if (c <= 32 || c == u',' || c == u'"') return true;
  return false;
}

}  // namespace

std::u16string ToCommaText(const std::vector<std::u16string>& items) {
  // Without this case, a list of one empty item would come out as an empty string, the same as an
  // empty list.
  if (items.size() == 1 && items[0].empty()) return u"\"\"";
  std::u16string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += u',';
    if (!NeedsQuotes(items[i])) {
      out += items[i];
      continue;
    }
    out += u'"';
    for (char16_t c : items[i]) {
      // Inner quotes are doubled: the item a"b is written "a""b".
      if (c == u'"') out += u'"';
      out += c;
    }
    out += u'"';
  }
  return out;
}

}  // namespace pelmora::bho
