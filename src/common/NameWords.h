#pragma once
// The words of a form field's name or label, as the filler and the
// manager's table of names read them.
#include <string>
#include <vector>

namespace pelmora {

enum class TDigitWords {
  Apart,     // "address1" is "address", "1"
  Attached,  // "address1" is one word
};

// Case-folded words, split at anything that is not a letter, a digit or a
// mark on a letter, where a lower-case letter meets an upper-case one
// ("billingEmail"), where an upper-case run ends before a word
// ("HTTPServer"), and, when digits stand apart, between letters and digits.
std::vector<std::u16string> SplitNameWords(const std::u16string& text, TDigitWords digits);

}  // namespace pelmora
