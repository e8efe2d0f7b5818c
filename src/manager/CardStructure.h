#pragma once
// What the vault keeps of a form card in the clear, and how stored cards are
// compared with the page's. The structure is the set without its values: a
// field keeps its value only where matching compares it (submit and hidden
// inputs tell forms apart); the inner HTML and the alternatives go.
#include <cstdint>
#include <optional>

#include "common/TransitRecords.h"
#include "manager/Sqlite.h"

namespace pelmora::manager {

std::optional<TTransitFormSet> ParseFormSet(const Blob& bytes);
Blob FormSetBytes(const TTransitFormSet& set);
TTransitFormSet CardStructure(const TTransitFormSet& set);
// The best similarity of any stored card to any page card, 0..100.
std::int32_t SetSimilarity(const TTransitFormSet& stored, const TTransitFormSet& page);
// A set of logins only (common/LoginCard.h), brought in from another
// password manager.
bool IsLoginSet(const TTransitFormSet& set);
// The same forms with the same values: the card a save would store again.
bool SameFormData(const TTransitFormSet& a, const TTransitFormSet& b);

}  // namespace pelmora::manager
