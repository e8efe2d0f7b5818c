#pragma once
// Text comparison and case mapping under the process's locale, as the user
// expects lists and phrases to compare: the collation order of his language,
// canonically equivalent texts equal, letter case ignored where asked.
#include <string>
#include <string_view>

namespace pelmora {

// Case-sensitive comparison; answers <0, 0 or >0.
int LocaleCompare(std::u16string_view a, std::u16string_view b);
// Comparison that ignores letter case (accents still count). Orders by the
// words first, then puts fewer separators first: "plug ins" < "plug in s".
int LocaleCompareIgnoreCase(std::u16string_view a, std::u16string_view b);
inline bool LocaleEquals(std::u16string_view a, std::u16string_view b) { return LocaleCompare(a, b) == 0; }

std::u16string LocaleLowerCase(std::u16string_view text);
// Unicode normalisation form C.
std::u16string NormalizeNfc(std::u16string_view text);

}  // namespace pelmora
