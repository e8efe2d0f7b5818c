/*
 * Scores how well a stored form card fits a card taken from a page, and picks the best stored card
 * of a set. Similarity dispatches on the kind of card. Click cards compare Urls, login cards defer
 * to LoginFit, and the rest go to FieldScore. FieldScore needs the positioned fields to agree one
 * to one and in order, then scores the position-less fields by greedy pairing. FindStoredField
 * looks up single fields, and FieldsAsText exports fields as text. Each public routine runs under
 * Guarded with its own site code.
 */
#include "common/TransitMatch.h"

#include <algorithm>
#include <vector>

#include "common/CommaText.h"
#include "common/ErrorReport.h"
#include "common/LocaleText.h"
#include "common/LoginCard.h"
#include "common/TransitSiteCodes.h"

namespace pelmora {

namespace {

// The top score; FindBestMatch stops scanning at the first card that reaches it.
constexpr std::int32_t kFullMatch = 100;

bool IsClickCard(const TTransitFormCard& card) { return card.Method == u"click"; }

// A negative Position marks a loose field, which takes part only in the pairing part of
// FieldScore.
bool Positioned(const TTransitField& field) { return field.Position >= 0; }

// The next positioned field from `at` on, or the end.
std::vector<TTransitField>::const_iterator NextPositioned(
    std::vector<TTransitField>::const_iterator at, std::vector<TTransitField>::const_iterator end) {
  while (at != end && !Positioned(*at)) ++at;
  return at;
}

// The score of two cards of the same method, from their fields. Cards are
// compared by the thousand when a page is matched: nothing is allocated
// unless both cards hold fields without a position.
std::int32_t FieldScore(const TTransitFormCard& stored, const TTransitFormCard& page) {
  return Guarded(site::kFieldScore, [&]() -> std::int32_t {
    const auto& s = stored.Fields;
    const auto& p = page.Fields;
    auto si = NextPositioned(s.begin(), s.end());
    auto pi = NextPositioned(p.begin(), p.end());
    // Walks both lists in step and skips loose fields, so the nth positioned field of each side
    // must be equal, positions included.
    for (; si != s.end() && pi != p.end();
         si = NextPositioned(si + 1, s.end()), pi = NextPositioned(pi + 1, p.end())) {
      if (!SameField(*si, *pi, true)) return 0;
    }
    if (si != s.end() || pi != p.end()) return 0;  // unequal counts of positioned fields
    auto loose = [](const TTransitField& field) { return !Positioned(field); };
    auto storedLoose = static_cast<std::size_t>(std::count_if(s.begin(), s.end(), loose));
    auto pageLooseCount = static_cast<std::size_t>(std::count_if(p.begin(), p.end(), loose));
    std::vector<const TTransitField*> pageLoose;
    // The pointer list is built only when both sides have loose fields. Otherwise the pairing loop
    // finds nothing and matches stays 0.
    if (storedLoose > 0 && pageLooseCount > 0) {
      for (const auto& field : p)
        if (loose(field)) pageLoose.push_back(&field);
    }
    std::vector<bool> paired(pageLoose.size(), false);
    std::size_t matches = 0;
    for (const auto& field : s) {
      if (!loose(field)) continue;
      // Greedy pairing: each stored loose field takes the first unpaired page field equal to it,
      // so the count can depend on the order of the fields.
      for (std::size_t j = 0; j < pageLoose.size(); ++j) {
        if (!paired[j] && SameField(field, *pageLoose[j], true)) {
          paired[j] = true;
          ++matches;
          break;
        }
      }
    }
    // The +1 terms keep the score above 0 once the positioned fields agree. With no loose fields
    // the score is 100*1/1 = 100. With 3 stored and 4 page loose fields and 2 pairs, it is 100*3/5
    // = 60. With 4 and 4 and none paired, it is 20.
    double larger = static_cast<double>(std::max(storedLoose, pageLooseCount));
    return static_cast<std::int32_t>(kFullMatch * (static_cast<double>(matches) + 1) /
                                     (larger + 1));
  });
}

// The first field of one card that is the same as the page field, positions aside.
const TTransitField* FindFieldInCard(const TTransitFormCard& card, const TTransitField& pageField) {
  return Guarded(site::kFindFieldInCard, [&]() -> const TTransitField* {
    for (const auto& field : card.Fields) {
      // Positions are ignored, so a field stored at another index still matches.
      if (SameField(field, pageField, false)) return &field;
    }
    return nullptr;
  });
}

}  // namespace

bool SameField(const TTransitField& a, const TTransitField& b, bool comparePositions) {
  return Guarded(site::kSameField, [&] {
    if (comparePositions && a.Position != b.Position) return false;
    if (a.Tag != b.Tag || a.FieldType != b.FieldType || a.Name != b.Name) return false;
    // Submit buttons and hidden inputs are told apart by what they carry.
    if (a.Tag == u"input" && (a.FieldType == u"submit" || a.FieldType == u"hidden")) {
      // The plain equality test comes first and skips the locale comparison when the strings are
      // identical.
      return a.Value == b.Value || LocaleEquals(a.Value, b.Value);
    }
    return true;
  });
}

std::int32_t Similarity(const TTransitFormCard& stored, const TTransitFormCard& page) {
  return Guarded(site::kSimilarity, [&]() -> std::int32_t {
    // The click test comes before the login test, so a stored click card is never scored as a
    // login.
    if (IsClickCard(stored)) return IsClickCard(page) && stored.Url == page.Url ? kFullMatch : 0;
    // LoginFit judges the page card alone; a click page never fits a login.
    if (IsLoginCard(stored)) return IsClickCard(page) ? 0 : LoginFit(page);
    if (stored.Method != page.Method) return 0;
    return FieldScore(stored, page);
  });
}

TCardMatch FindBestMatch(const TTransitFormSet& set, const TTransitFormCard& target) {
  TCardMatch best;
  for (std::size_t i = 0; i < set.Cards.size(); ++i) {
    std::int32_t score = Similarity(set.Cards[i], target);
    // The strict > keeps the earlier card on a tie, and it leaves Index at -1 while every score is
    // 0.
    if (score > best.Score) best = {score, static_cast<std::int32_t>(i)};
    if (score == kFullMatch) break;
  }
  return best;
}

std::int32_t BestMatch(const TTransitFormSet& set, TTransitFormCard& target) {
  return Guarded(site::kBestMatch, [&] {
    TCardMatch best = FindBestMatch(set, target);
    // An Index of -1 means no card scored above 0, and the target is left as it was.
    if (best.Index < 0) return 0;
    target = set.Cards[static_cast<std::size_t>(best.Index)];
    return best.Score;
  });
}

bool FindStoredField(const TTransitFormSet& cards, TTransitField& pageField) {
  return Guarded(site::kFindStoredField, [&] {
    for (const auto& card : cards.Cards) {
      // Cards are searched in set order, and the first card holding an equal field wins.
      if (const TTransitField* stored = FindFieldInCard(card, pageField)) {
        pageField = *stored;
        return true;
      }
    }
    return false;
  });
}

std::u16string FieldsAsText(const TTransitFormCard& card) {
  return Guarded(site::kFieldsAsText, [&] {
    std::vector<std::u16string> items;
    // Six items per field: the position as text, then five strings.
    items.reserve(card.Fields.size() * 6);
    for (const auto& field : card.Fields) {
      // The position is written as ASCII decimal and widened char by char to UTF-16, so -1 becomes
      // "-1".
      std::string position = std::to_string(field.Position);
      items.emplace_back(position.begin(), position.end());
      for (const auto* text :
           {&field.Name, &field.Tag, &field.FieldType, &field.ProfileField, &field.Value}) {
        items.push_back(*text);
      }
    }
    return CommaText(items);
  });
}

}  // namespace pelmora
