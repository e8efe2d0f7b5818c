/*
 * Finds the other spellings of a profile value. The field name and the value are both folded, and
 * the field then picks the lookup: gender and salutation words come in groups, states map between
 * name and code, and countries go to CountryAlternatives. Any other field, or an empty value,
 * gives nothing.
 */
#include "manager/ValueAlternatives.h"

#include <span>

#include "common/ValueNames.h"
#include "manager/CountryNames.h"
#include "manager/FieldCatalogue.h"

namespace pelmora::manager {

namespace {

// The names of the group the value belongs to, the value's own left out.
template <class Names>
std::vector<std::string> GroupOf(const std::string& folded, Names names) {
  // The female group is tried before the male one, and the first group holding the value wins; in
  // a group of three words, the two others are returned.
  for (bool female : {true, false}) {
    std::span<const std::string_view> group = names(female);
    bool named = false;
    for (auto name : group) named = named || FoldFieldName(std::string(name)) == folded;
    if (!named) continue;
    std::vector<std::string> others;
    for (auto name : group)
      if (FoldFieldName(std::string(name)) != folded) others.emplace_back(name);
    return others;
  }
  return {};
}

std::vector<std::string> StateAlternatives(const std::string& folded) {
  for (const auto& state : StateNames()) {
    // A matching name gives the code and a matching code gives the name; the code is compared with
    // the folded value as it stands.
    if (FoldFieldName(std::string(state.name)) == folded) return {std::string(state.code)};
    if (state.code == folded) return {std::string(state.name)};
  }
  return {};
}

}  // namespace

std::vector<std::string> ValueAlternatives(const std::string& fieldName, const std::string& value) {
  std::string field = FoldFieldName(fieldName), folded = FoldFieldName(value);
  if (folded.empty()) return {};
  if (field == "gender") return GroupOf(folded, GenderNames);
  if (field == "title") return GroupOf(folded, SalutationNames);
  if (field == "state") return StateAlternatives(folded);
  // The country lookup gets the value unfolded.
  if (field == "country") return CountryAlternatives(value);
  return {};
}

}  // namespace pelmora::manager
