/*
 * Converts between UTF-8 and UTF-16 through ICU's UnicodeString.
 */
#include "platform/com/WideText.h"

#include <unicode/unistr.h>

namespace pelmora::com {

std::u16string ToWide(std::string_view utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string ToUtf8(std::u16string_view wide) {
  // This constructor aliases the input as a read-only buffer instead of copying it.
  icu::UnicodeString text(false, wide.data(), static_cast<int32_t>(wide.size()));
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace pelmora::com
