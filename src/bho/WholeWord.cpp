/*
 * Finds the first occurrence by plain byte search, then checks the character on each side of it.
 * Each neighbour is taken as a whole UTF-8 character by stepping over continuation bytes,
 * converted to UTF-16 and looked up among the delimiters.
 */
#include "bho/WholeWord.h"

#include "platform/com/WideText.h"

namespace pelmora::bho {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character (all its bytes) that ends just before byte offset end.
std::string CharBefore(const std::string& text, std::size_t end) {
  // Called only with end > 0, so start cannot wrap; it walks back over continuation bytes to the
  // character's lead byte.
  std::size_t start = end - 1;
  while (start > 0 && IsContinuationByte(text[start])) --start;
  return text.substr(start, end - start);
}

// The character (all its bytes) that starts at byte offset start.
std::string CharAt(const std::string& text, std::size_t start) {
  std::size_t end = start + 1;
  while (end < text.size() && IsContinuationByte(text[end])) ++end;
  return text.substr(start, end - start);
}

bool IsDelimiter(const std::string& character, const std::u16string& delimiters) {
  std::u16string wide = com::ToWide(character);
  // A character that becomes two UTF-16 units, one outside the Basic Multilingual Plane, is never
  // a delimiter.
  return wide.size() == 1 && delimiters.find(wide[0]) != std::u16string::npos;
}

}  // namespace

std::size_t FindWholeWord(const std::string& needle, const std::string& haystack,
                          const std::string& delimiters) {
  if (needle.empty()) return 0;
  // Only the first occurrence is tested. With delimiter " ", "cat" in "concat cat" is first found
  // at byte 3 after "n", so the result is 0 despite the later whole word.
  std::size_t at = haystack.find(needle);
  if (at == std::string::npos) return 0;
  std::u16string wideDelimiters = com::ToWide(delimiters);
  if (at > 0 && !IsDelimiter(CharBefore(haystack, at), wideDelimiters)) return 0;
  std::size_t end = at + needle.size();
  if (end < haystack.size() && !IsDelimiter(CharAt(haystack, end), wideDelimiters)) return 0;
  // Example: "red" in "dark red" with delimiter " ": at is 5, a space precedes it, end 8 is the
  // text's size, so 6 is returned.
  return at + 1;
}

}  // namespace pelmora::bho
