#pragma once
// The other names of a profile value that a page's lists and radio buttons
// may show instead: a country's (CountryNames.h), a state's abbreviation or
// name, the words for the profile's gender or salutation.
#include <string>
#include <vector>

namespace pelmora::manager {

// The other names of the value of the named profile field (Country, State,
// Gender, Title); empty for other fields and unknown values.
std::vector<std::string> ValueAlternatives(const std::string& fieldName, const std::string& value);

}  // namespace pelmora::manager
