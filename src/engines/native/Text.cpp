/*
 * Implements the ASCII-only text rules the browser code relies on: HTML white space, folding only
 * A to Z, trimming, collapsing, and HTML-style parsing of non-negative integers.
 */
#include "engines/native/Text.h"

namespace pelmora::native {

bool IsHtmlSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

std::u16string AsciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::u16string CollapseWhiteSpace(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (char16_t c : text) {
    if (IsHtmlSpace(c)) {
      // Leading white space never sets pendingSpace, and trailing white space is never written, so
      // "  a \n b " becomes "a b".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += u' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

std::u16string TrimHtmlSpace(std::u16string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsHtmlSpace(text[begin])) ++begin;
  while (end > begin && IsHtmlSpace(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

long long ParseNonNegative(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsHtmlSpace(text[i])) ++i;
  if (i < text.size() && text[i] == u'+') ++i;
  // The value stays -1 until a digit is seen, so "-5" or "px" give -1 while " +12px" gives 12. Any
  // value past 2147483647 is clamped to 2147483647.
  long long value = -1;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = (value < 0 ? 0 : value) * 10 + (text[i] - u'0');
    if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return value;
}

}  // namespace pelmora::native
