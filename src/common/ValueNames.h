#pragma once
// The names people give the same value in forms: the states of the United
// States and the provinces of Canada with their postal abbreviations, and
// the words for a woman or a man (genders and salutations) in the languages
// of the pages we meet. UTF-8, lower case.
#include <span>
#include <string_view>

namespace pelmora {

// The languages of the pages we meet, as ICU locale names.
std::span<const char* const> PageLanguages();

struct TStateName {
  std::string_view name;
  std::string_view code;
};

std::span<const TStateName> StateNames();

// Every name of a gender: "female", "f", "frau", "女性", ...
std::span<const std::string_view> GenderNames(bool female);
// Every salutation of a gender: "ms", "mrs", "frau", "madame", ...
std::span<const std::string_view> SalutationNames(bool female);

}  // namespace pelmora
