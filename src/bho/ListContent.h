#pragma once
// What a drop-down list offers, read from its option texts as a person
// reads them: countries (their names in the languages ICU knows), states
// and provinces (names or postal abbreviations), genders, salutations, the
// days, months (numbers or names) or years of a date.
#include <string>
#include <vector>

namespace pelmora::bho {

enum class TListContent { Other, Countries, States, Genders, Salutations, Days, Months, Years };

TListContent ReadListContent(const std::vector<std::u16string>& options);

// The names of a month (1-12) in the languages of the pages we meet, full
// and short ("July", "Jul", "Juli", "juillet", ...), folded to lower case.
std::vector<std::u16string> MonthNames(int month);

// Folded to lower case, trimmed of white space and the dots and colons
// around a word ("Mr." is "mr").
std::u16string FoldOptionText(const std::u16string& text);

}  // namespace pelmora::bho
