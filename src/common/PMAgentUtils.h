#pragma once
// The name lists the manager sends the agent: a name stream is an Int32
// count n and n pairs of wide strings (set or record kind, name), as
// MatchPage and GetPageRecords answer them.
#include <string>

#include "common/FormCards.h"
#include "common/NameList.h"
#include "platform/com/Variant.h"

namespace pelmora {

// Adds each (set, card) pair of the stream to the set of that exact name
// (created when missing) unless the set holds the card already (ignoring
// case); marks the default card of the default set. Nothing is emptied
// first. Answers false when the stream ended early; the pairs read before stay.
bool MergeFormCardNames(TFormCards& sets, const com::Variant& names,
                        const std::u16string& defaultSet, const std::u16string& defaultCard);
// Replaces the list with the second name of each pair and marks the default
// name. Answers false when the stream ended early; the names read before stay.
bool LoadNameList(TNameList& list, const com::Variant& names, const std::u16string& defaultName);
// Replaces the list with the strings of an array variant, in order, marking
// the active one. A variant that holds no array leaves the list empty.
void LoadProfileNames(TNameList& list, const com::Variant& names, const std::u16string& active);

}  // namespace pelmora
