/*
 * Runs arbitrary bytes through the form-set reader. CheckRoundTrip demands that what loads saves
 * and reloads unchanged. The set loaded again from the raw input must give each card a
 * self-similarity of 0 to 100, and a best match scoring at least that.
 */
#include "FuzzSupport.h"
#include "common/TransitMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  fuzz::CheckRoundTrip<TTransitFormSet>(
      data, size, [](TMemoryStream& s, TTransitFormSet& set) { return set.LoadFromStream(s); },
      [](TMemoryStream& s, const TTransitFormSet& set) { set.SaveToStream(s); });
  // Whatever was read can be matched against itself.
  TMemoryStream input = fuzz::StreamOf(data, size);
  TTransitFormSet set;
  // The load's result is ignored, so whatever part of a set was read still gets matched.
  set.LoadFromStream(input);
  for (const auto& card : set.Cards) {
    std::int32_t score = Similarity(card, card);
    fuzz::Check(score >= 0 && score <= 100);
    TCardMatch match = FindBestMatch(set, card);
    fuzz::Check(match.Score >= score);
    FieldsAsText(card);
  }
  return 0;
}
