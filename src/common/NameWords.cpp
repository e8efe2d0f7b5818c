/*
 * Walks the text one code point at a time, starting a new word at separators, case changes and,
 * when asked, digit edges. It then folds each word's case. The input is aliased read-only without
 * copying.
 */
#include "common/NameWords.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace pelmora {

std::vector<std::u16string> SplitNameWords(const std::u16string& text, TDigitWords digits) {
  icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
  std::vector<icu::UnicodeString> words(1);
  UChar32 previous = 0;
  for (int32_t i = 0; i < source.length();) {
    UChar32 c = source.char32At(i);
    i += U16_LENGTH(c);
    UChar32 next = i < source.length() ? source.char32At(i) : 0;
    // A combining mark joins the current word only when that word already has a character; a
    // leading mark acts as a separator.
    if (!u_isalnum(c) && !(u_getCombiningClass(c) > 0 && !words.back().isEmpty())) {
      if (!words.back().isEmpty()) words.emplace_back();
      previous = 0;
      continue;
    }
    // For "HTTPServer", at 'S' the previous character 'P' is upper-case and the next 'e' is
    // lower-case, so the result is "http" and "server".
    bool camel = u_isupper(c) && (u_islower(previous) || (u_isupper(previous) && u_islower(next)));
    bool digitEdge =
        digits == TDigitWords::Apart && previous != 0 && (u_isdigit(c) != u_isdigit(previous));
    if ((camel || digitEdge) && !words.back().isEmpty()) words.emplace_back();
    words.back().append(c);
    previous = c;
  }
  // Words are opened only after a non-empty one, so just a trailing empty word can remain to be
  // dropped here.
  if (words.back().isEmpty()) words.pop_back();
  std::vector<std::u16string> folded;
  for (auto& word : words) {
    word.foldCase();
    folded.emplace_back(reinterpret_cast<const char16_t*>(word.getBuffer()),
                        static_cast<std::size_t>(word.length()));
  }
  return folded;
}

}  // namespace pelmora
