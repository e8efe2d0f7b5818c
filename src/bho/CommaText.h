#pragma once
// Comma text: a list of strings travelling as one string. Items are separated
// by commas; an item holding a character 0-32, a comma or a double quote is
// enclosed in double quotes with inner quotes doubled; a list of one empty
// item is written as two double quotes.
#include <string>
#include <vector>

namespace pelmora::bho {

std::u16string ToCommaText(const std::vector<std::u16string>& items);

}  // namespace pelmora::bho
