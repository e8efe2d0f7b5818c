/*
 * Converts form sets to and from bytes and derives what the vault keeps in the clear and how it
 * compares: the structure drops inner HTML, alternatives and most values, similarity takes the
 * best FindBestMatch score over the page's cards, and equality compares cards field by field.
 */
#include "manager/CardStructure.h"

#include <algorithm>

#include "common/LoginCard.h"
#include "common/TransitMatch.h"

namespace pelmora::manager {

namespace {

constexpr std::int32_t kFullMatch = 100;  // the highest score of a card

bool ValueTellsFormsApart(const TTransitField& field) {
  return field.Tag == u"input" && (field.FieldType == u"submit" || field.FieldType == u"hidden");
}

bool SameCardData(const TTransitFormCard& a, const TTransitFormCard& b) {
  // Html and Alternatives are not compared; fields must agree in order, position and value.
  if (a.Url != b.Url || a.Method != b.Method || a.Fields.size() != b.Fields.size()) return false;
  return std::equal(a.Fields.begin(), a.Fields.end(), b.Fields.begin(),
                    [](const auto& x, const auto& y) {
                      return x.Position == y.Position && x.Name == y.Name && x.Tag == y.Tag &&
                             x.FieldType == y.FieldType && x.Value == y.Value;
                    });
}

}  // namespace

std::optional<TTransitFormSet> ParseFormSet(const Blob& bytes) {
  TMemoryStream stream(bytes);
  TTransitFormSet set;
  // Trailing bytes after a complete set make the whole blob invalid.
  if (!set.LoadFromStream(stream) || stream.Remaining() != 0) return std::nullopt;
  return set;
}

Blob FormSetBytes(const TTransitFormSet& set) {
  TMemoryStream stream;
  set.SaveToStream(stream);
  return stream.Bytes();
}

TTransitFormSet CardStructure(const TTransitFormSet& set) {
  TTransitFormSet structure = set;
  for (auto& card : structure.Cards) {
    card.Html.clear();
    for (auto& field : card.Fields) {
      if (!ValueTellsFormsApart(field)) field.Value.clear();
      field.Alternatives.clear();
    }
  }
  return structure;
}

std::int32_t SetSimilarity(const TTransitFormSet& stored, const TTransitFormSet& page) {
  std::int32_t best = 0;
  for (const auto& p : page.Cards) {
    best = std::max(best, FindBestMatch(stored, p).Score);
    // An empty page set scores 0; stopping at 100 saves matching the remaining cards.
    if (best == kFullMatch) break;  // no card can fit better
  }
  return best;
}

bool SameFormData(const TTransitFormSet& a, const TTransitFormSet& b) {
  return a.Cards.size() == b.Cards.size() &&
         std::equal(a.Cards.begin(), a.Cards.end(), b.Cards.begin(), SameCardData);
}

bool IsLoginSet(const TTransitFormSet& set) {
  // An empty set is not a login set, though all_of alone would hold for it.
  return !set.Cards.empty() && std::all_of(set.Cards.begin(), set.Cards.end(), IsLoginCard);
}

}  // namespace pelmora::manager
