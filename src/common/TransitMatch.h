#pragma once
// Which stored card fits a form of the page, and where a single page field's
// stored data is. Every routine reports errors with its own site code.
#include <cstdint>
#include <string>

#include "common/TransitRecords.h"

namespace pelmora {

// Tag, type and name agree (exactly), and the positions too when asked; a
// submit or hidden input must also hold the same value (case-sensitive under
// the user's locale).
bool SameField(const TTransitField& a, const TTransitField& b, bool comparePositions);

// 0..100. "click" cards match on equal Urls only; a login (LoginCard.h) fits
// any form holding a password input, with the lowest score; otherwise the methods must
// agree, the positioned fields must pair one to one, and the score is
// 100 * (paired hidden + 1) / (larger hidden count + 1).
std::int32_t Similarity(const TTransitFormCard& stored, const TTransitFormCard& page);

struct TCardMatch {
  std::int32_t Score = 0;  // 0 when nothing fits
  std::int32_t Index = -1;  // the card of the set, -1 when nothing fits
};
// The best card of the set for the target: the highest score, the earlier
// card on a tie, the first card scoring 100 at once.
TCardMatch FindBestMatch(const TTransitFormSet& set, const TTransitFormCard& target);
// Copies the best card into the target and answers its score; answers 0 and
// leaves the target alone when nothing fits.
std::int32_t BestMatch(const TTransitFormSet& set, TTransitFormCard& target);

// Copies into pageField the first stored field of the cards, in order, that
// is SameField with it regardless of positions.
bool FindStoredField(const TTransitFormSet& cards, TTransitField& pageField);

// Position, Name, Tag, FieldType, ProfileField and Value of every field, as
// one comma text.
std::u16string FieldsAsText(const TTransitFormCard& card);

}  // namespace pelmora
