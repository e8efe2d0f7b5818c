#pragma once
// A date as the user keeps it in his profile ("1985-07-23", "23.07.1985",
// "23/07/1985", "07/23/1985") taken apart, and the texts a form shows for
// one of its parts: what a text field takes, and what a list's options may
// read ("7", "07", "July", "Juli", "juil", ...).
#include <optional>
#include <string>
#include <vector>

#include "bho/FieldKinds.h"

namespace pelmora::bho {

struct TDate {
  int Year = 0, Month = 0, Day = 0;
};

// Year first when the first number has four digits; otherwise day first,
// unless only the first number can be a month ("07/23/1985"). None for a
// text that is no date.
std::optional<TDate> ParseDate(const std::u16string& text);

// For a part kind (BirthDay, BirthMonth, BirthYear): the text a text field
// takes (zero-padded day and month), then every other form of it.
std::vector<std::u16string> DatePartTexts(const TDate& date, TFieldKind part);

}  // namespace pelmora::bho
