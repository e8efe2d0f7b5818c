/*
 * Reads a CSS length as a leading number and a unit, and converts it to pixels with fixed factors
 * for a 1280 by 800 window with 16-pixel text. It gives nothing for an unknown unit, a missing
 * number or a bare non-zero number.
 */
#include "engines/native/CssLength.h"

#include <cstdlib>
#include <string>

#include "engines/native/Text.h"

namespace pelmora::native {

std::optional<double> CssLengthPixels(std::u16string_view value, double percentBase) {
  std::u16string text = AsciiLower(TrimHtmlSpace(value));
  std::string number;
  std::size_t at = 0;
  // Collects digits and dots, and a sign only as the first character. So "-3em" keeps its sign,
  // while "12 px" leaves " px" as the unit and is rejected.
  while (at < text.size() && ((text[at] >= u'0' && text[at] <= u'9') || text[at] == u'.' ||
                              (at == 0 && (text[at] == u'-' || text[at] == u'+')))) {
    number += static_cast<char>(text[at]);
    ++at;
  }
  if (number.empty() || number == "-" || number == "+") return std::nullopt;
  double amount = std::strtod(number.c_str(), nullptr);
  std::u16string_view unit = std::u16string_view(text).substr(at);
  // A bare number is a length only when it is zero: "0" gives 0, but "5" gives nothing.
  if (unit.empty()) return amount == 0 ? std::optional<double>(0) : std::nullopt;
  if (unit == u"px") return amount;
  // Both em units use the fixed 16-pixel text size, so "-3em" gives -48.
  if (unit == u"em" || unit == u"rem") return amount * 16;
  if (unit == u"pt") return amount * 4 / 3;
  if (unit == u"pc") return amount * 16;
  if (unit == u"in") return amount * 96;
  if (unit == u"cm") return amount * 96 / 2.54;
  if (unit == u"mm") return amount * 96 / 25.4;
  // For example, "50%" with a percentBase of 200 gives 100.
  if (unit == u"%") return amount * percentBase / 100;
  // One vw is a hundredth of the 1280-pixel width, so "2vw" gives 25.6; one vh is 8 pixels of the
  // 800-pixel height.
  if (unit == u"vw") return amount * 12.8;
  if (unit == u"vh") return amount * 8;
  return std::nullopt;
}

}  // namespace pelmora::native
