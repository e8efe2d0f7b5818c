#pragma once
// The words by which people and pages name what a field asks for, in the
// languages of the pages we meet (English, German, French, Spanish,
// Portuguese, Italian, Dutch, Russian, Polish, Czech, Hungarian, Turkish,
// Chinese, Japanese, Korean), and the HTML autocomplete tokens.
#include <string>
#include <vector>

#include "bho/FieldKinds.h"

namespace pelmora::bho {

struct TFieldWord {
  TFieldKind kind = TFieldKind::Unknown;
  std::u16string word;  // as the rule knows it ("firstname", "名前")
  double strength = 1;  // below 1 for words that name many things ("name")
  std::size_t end = 0;  // where it ends among the text's words (1-based)
};

// The words of a name or label, folded to lower case: split at anything that
// is not a letter or digit, where a lower-case letter meets an upper-case
// one ("billingEmail"), where an upper-case run ends before a word
// ("HTTPServer"), and between letters and digits ("address1").
std::vector<std::u16string> SplitFieldWords(const std::u16string& text);

// The known words in a text, each run of words taken by the longest rule
// that names it ("first_name" is one word, not "first" and "name"); words of
// scripts written without spaces are found anywhere in the text. A rule for
// a whole name only ("q" for a search) matches when it is the whole text.
std::vector<TFieldWord> FindFieldWords(const std::u16string& text);

// The kind an autocomplete attribute names (the WHATWG tokens, section and
// shipping/billing words before them seen through), or Unknown ("on",
// "off", an unknown token).
TFieldKind KindOfAutocomplete(const std::u16string& attribute);

}  // namespace pelmora::bho
