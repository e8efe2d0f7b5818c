/*
 * Scores option texts by the keywords they contain as whole words, using FindWholeWord with the
 * caller's delimiters. CountKeywords builds a hit for one text, Beats orders two hits, and
 * BestKeywordOption keeps the best index across the texts. Strings are compared byte for byte.
 */
#include "bho/KeywordChoice.h"

#include <algorithm>

#include "bho/WholeWord.h"

namespace pelmora::bho {

TKeywordHit CountKeywords(const std::string& text, const std::vector<std::string>& keywords,
                          const std::string& delimiters) {
  TKeywordHit hit;
  hit.FullLength = text.size();
  std::string rest = text;
  for (const std::string& keyword : keywords) {
    // The result is used as a 1-based position, with 0 meaning absent. For example, with "home
    // phone" and keyword "phone", a result of 6 erases 5 bytes at index 5. That leaves "home ",
    // giving Count 1, Remainder 5 and FullLength 10.
    std::size_t at = FindWholeWord(keyword, rest, delimiters);
    if (at == 0) continue;
    ++hit.Count;
    // Only one occurrence is removed for each keyword, and later keywords are searched in the
    // shortened text. A keyword listed twice can therefore count twice.
    rest.erase(at - 1, keyword.size());
  }
  hit.Remainder = rest.size();
  return hit;
}

bool HoldsAnyKeyword(const std::string& text, const std::vector<std::string>& keywords,
                     const std::string& delimiters) {
  return std::any_of(keywords.begin(), keywords.end(), [&](const std::string& keyword) {
    return FindWholeWord(keyword, text, delimiters) != 0;
  });
}

namespace {

bool Beats(const TKeywordHit& a, const TKeywordHit& b) {
  if (a.Count != b.Count) return a.Count > b.Count;
  if (a.Remainder != b.Remainder) return a.Remainder < b.Remainder;
  // Beats is strict, so a full tie answers false and the option found earlier is kept.
  return a.FullLength > b.FullLength;  // a full tie keeps the earlier option
}

}  // namespace

int BestKeywordOption(const std::vector<std::string>& texts,
                      const std::vector<std::string>& keywords, const std::string& delimiters) {
  int best = -1;
  TKeywordHit bestHit;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    TKeywordHit hit = CountKeywords(texts[i], keywords, delimiters);
    // A text with no keyword is never chosen, not even when it is the only text.
    if (hit.Count == 0) continue;
    if (best < 0 || Beats(hit, bestHit)) {
      best = static_cast<int>(i);
      bestHit = hit;
    }
  }
  return best;
}

}  // namespace pelmora::bho
