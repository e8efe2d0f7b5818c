/*
 * Takes a date text apart by its runs of digits, and lists the texts a form may show for one part
 * of a date.
 */
#include "bho/DateParts.h"

#include "bho/ListContent.h"

namespace pelmora::bho {

std::optional<TDate> ParseDate(const std::u16string& text) {
  std::vector<int> numbers;
  std::vector<std::size_t> digits;
  bool inNumber = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      // Each new run of digits opens a number and its digit count. Any other character ends the
      // run, so any separator works.
      if (!inNumber) numbers.push_back(0), digits.push_back(0);
      numbers.back() = numbers.back() * 10 + (c - u'0');
      ++digits.back();
      inNumber = true;
    } else {
      inNumber = false;
    }
  }
  // Exactly three runs are needed. "1985-07-23" gives 1985, 7 and 23; a fourth number makes the
  // text no date.
  if (numbers.size() != 3) return std::nullopt;
  TDate date;
  // The order is chosen here. Four digits first means year-month-day. In "07/23/1985", 23 > 12 and
  // 7 <= 12, so the order is month-day-year. Anything else is day-month-year.
  if (digits[0] == 4) {
    date = {numbers[0], numbers[1], numbers[2]};
  } else if (numbers[1] > 12 && numbers[0] <= 12) {
    date = {numbers[2], numbers[0], numbers[1]};
  } else {
    date = {numbers[2], numbers[1], numbers[0]};
  }
  // The outer parts must have at least five digits together: "23.07.85" has 2+2=4, so it is
  // rejected.
  if (date.Month < 1 || date.Month > 12 || date.Day < 1 || date.Day > 31 ||
      digits[0] + digits[2] < 5)
    return std::nullopt;
  return date;
}

std::vector<std::u16string> DatePartTexts(const TDate& date, TFieldKind part) {
  auto number = [](int value, bool padded) {
    std::string text = std::to_string(value);
    if (padded && text.size() < 2) text = "0" + text;
    return std::u16string(text.begin(), text.end());
  };
  switch (part) {
    case TFieldKind::BirthDay:
      return {number(date.Day, true), number(date.Day, false)};
    case TFieldKind::BirthMonth: {
      std::vector<std::u16string> texts{number(date.Month, true), number(date.Month, false)};
      // Month names from MonthNames follow the padded and plain numbers.
      for (auto& name : MonthNames(date.Month)) texts.push_back(name);
      return texts;
    }
    case TFieldKind::BirthYear:
      // 1985 gives "1985" and "85"; 2005 gives "2005" and "05".
      return {number(date.Year, false), number(date.Year % 100, true)};
    default:
      return {};
  }
}

}  // namespace pelmora::bho
