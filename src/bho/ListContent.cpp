/*
 * Guesses what a select list offers from its option texts. Each option is case-folded and trimmed,
 * then counted against reference sets built once, on first use. Those sets hold country and month
 * names in every page language (from ICU), state names and codes, gender and salutation words, and
 * number ranges. ReadListContent tries countries, states, days, months, years, genders and
 * salutations in that order, and the first test that holds decides.
 */
#include "bho/ListContent.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <unordered_set>

#include "common/ValueNames.h"

namespace pelmora::bho {

namespace {

using Set = std::unordered_set<std::u16string>;

// Works on a copy, so the caller's text is unchanged. foldCase applies ICU's default full case
// folding.
std::u16string Fold(const icu::UnicodeString& text) {
  icu::UnicodeString folded(text);
  folded.foldCase();
  return std::u16string(reinterpret_cast<const char16_t*>(folded.getBuffer()),
                        static_cast<std::size_t>(folded.length()));
}

const Set& CountryNames() {
  // Built once, on the first call. Each ISO country's display name is added in every page
  // language, folded with FoldOptionText so it compares equal to options folded the same way.
  static const Set names = [] {
    Set built;
    for (const char* const* code = icu::Locale::getISOCountries(); *code; ++code) {
      icu::Locale region("", *code);
      for (const char* language : PageLanguages()) {
        icu::UnicodeString name;
        region.getDisplayCountry(icu::Locale(language), name);
        built.insert(
            FoldOptionText(std::u16string(reinterpret_cast<const char16_t*>(name.getBuffer()),
                                          static_cast<std::size_t>(name.length()))));
      }
    }
    return built;
  }();
  return names;
}

std::u16string Wide(std::string_view utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                        static_cast<std::size_t>(text.length()));
}

const Set& StateWords() {
  static const Set words = [] {
    Set built;
    // State names and codes are converted from UTF-8 only, without folding. They therefore match
    // an option only in the form StateNames gives them.
    for (const auto& state : StateNames())
      built.insert(Wide(state.name)), built.insert(Wide(state.code));
    return built;
  }();
  return words;
}

template <class Names>
Set WordsOf(Names names) {
  Set built;
  for (bool female : {true, false})
    for (auto name : names(female)) built.insert(Wide(name));
  return built;
}

const Set& GenderWords() {
  static const Set words = WordsOf(GenderNames);
  return words;
}

const Set& SalutationWords() {
  static const Set words = WordsOf(SalutationNames);
  return words;
}

// At most four ASCII digits are accepted, so the value cannot overflow. For example, "007" reads
// as 7, "2024" passes 1900 to 2100, and "12345", "+5" or "1 2" fail.
bool IsNumber(const std::u16string& text, int low, int high) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return value >= low && value <= high;
}

const Set& AllMonthNames() {
  // The union of every month's names, in every language and form that MonthNames yields.
  static const Set names = [] {
    Set built;
    for (int month = 1; month <= 12; ++month)
      for (auto& name : MonthNames(month)) built.insert(name);
    return built;
  }();
  return names;
}

}  // namespace

// Folds, then trims whitespace, dots, colons and no-break spaces from both ends. Inner ones stay:
// " Mr. " becomes "mr" and "U.S.A." becomes "u.s.a".
std::u16string FoldOptionText(const std::u16string& text) {
  icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
  std::u16string folded = Fold(source);
  auto trimmed = [](char16_t c) { return u_isspace(c) || c == u'.' || c == u':' || c == 0xA0; };
  while (!folded.empty() && trimmed(folded.back())) folded.pop_back();
  std::size_t start = 0;
  while (start < folded.size() && trimmed(folded[start])) ++start;
  return folded.substr(start);
}

// For each page language whose symbols load, takes the wide and abbreviated names in both format
// and stand-alone context. Trailing dots are dropped, and duplicates are kept once in first-seen
// order. A language with fewer months than the one asked for adds nothing.
std::vector<std::u16string> MonthNames(int month) {
  std::vector<std::u16string> names;
  for (const char* language : PageLanguages()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(language), status);
    if (U_FAILURE(status)) continue;
    for (auto width : {icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED}) {
      for (auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
        int32_t count = 0;
        const icu::UnicodeString* months = symbols.getMonths(count, context, width);
        if (month > count) continue;
        std::u16string name = Fold(months[month - 1]);
        while (!name.empty() && name.back() == u'.') name.pop_back();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  return names;
}

TListContent ReadListContent(const std::vector<std::u16string>& options) {
  std::vector<std::u16string> texts;
  for (const auto& option : options)
    if (auto text = FoldOptionText(option); !text.empty()) texts.push_back(text);
  // Options that fold to empty text are dropped first. A list with nothing left is Other.
  if (texts.empty()) return TListContent::Other;
  auto count = [&](auto&& test) {
    return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), test));
  };
  auto inSet = [](const Set& set) {
    return [&set](const std::u16string& text) { return set.contains(text); };
  };
  // A list's first option often asks to choose ("-- Select --"): most of
  // the others must belong.
  auto most = [&](std::size_t found, std::size_t least) {
    // The test needs at least `least` matches and matches on 70% of all texts but one. For
    // example, 13 texts with 12 month names give 120 ≥ 84, which holds. With a single text, only
    // `least` applies.
    return found >= least && found * 10 >= (texts.size() - 1) * 7;
  };
  if (most(count(inSet(CountryNames())), 10)) return TListContent::Countries;
  if (most(count(inSet(StateWords())), 10)) return TListContent::States;
  // Days need at least 28 numbers from 1 to 31 in a list of at most 33 texts. A list from 1 to 12
  // fails here and falls through to the month test.
  if (most(count([](const auto& t) { return IsNumber(t, 1, 31); }), 28) && texts.size() <= 33)
    return TListContent::Days;
  // Months are accepted either when most texts are month names (at least 12), or when exactly 12
  // texts are the numbers 1 to 12 in a list of at most 13.
  if (most(count(inSet(AllMonthNames())), 12) ||
      (count([](const auto& t) { return IsNumber(t, 1, 12); }) == 12 && texts.size() <= 13))
    return TListContent::Months;
  if (most(count([](const auto& t) { return IsNumber(t, 1900, 2100); }), 10))
    return TListContent::Years;
  // Gender and salutation tests apply only to short lists, of at most 5 and at most 8 texts, and
  // each needs at least 2 matches.
  if (texts.size() <= 5 && most(count(inSet(GenderWords())), 2)) return TListContent::Genders;
  if (texts.size() <= 8 && most(count(inSet(SalutationWords())), 2))
    return TListContent::Salutations;
  return TListContent::Other;
}

}  // namespace pelmora::bho
