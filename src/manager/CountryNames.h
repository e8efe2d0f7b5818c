#pragma once
// Other names of a country (native names, English and other languages, ISO
// codes), so that a profile's country matches the option texts of a page's
// country list whatever language the page uses.
#include <string>
#include <vector>

namespace pelmora::manager {

// The other names of the country one of whose names is `value` (compared
// without case, spaces and punctuation); empty when it names no known country.
std::vector<std::string> CountryAlternatives(const std::string& value);

}  // namespace pelmora::manager
