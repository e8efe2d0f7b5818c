#pragma once
// Comma text: a list of strings travelling as one wide string. Items are
// separated by commas; an item holding a character with code 0 to 32, a
// comma or a double quote is enclosed in double quotes, inner quotes doubled.
// Read back, commas and white space outside double quotes both separate items.
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

std::u16string CommaText(const std::vector<std::u16string>& items);
std::vector<std::u16string> ParseCommaText(std::u16string_view text);

}  // namespace pelmora
