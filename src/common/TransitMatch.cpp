#include "common/TransitMatch.h"

#include <algorithm>
#include <vector>

#include "common/CommaText.h"
#include "common/ErrorReport.h"
#include "common/LocaleText.h"
#include "common/TransitSiteCodes.h"

namespace pelmora {

namespace {

constexpr std::int32_t kFullMatch = 100;

bool IsClickCard(const TTransitFormCard& card) { return card.Method == u"click"; }

struct SplitFields {
  std::vector<const TTransitField*> positioned;
  std::vector<const TTransitField*> unpositioned;
};

SplitFields SplitByPosition(const TTransitFormCard& card) {
  SplitFields split;
  for (const auto& field : card.Fields) {
    (field.Position >= 0 ? split.positioned : split.unpositioned).push_back(&field);
  }
  return split;
}

// The score of two cards of the same method, from their fields.
std::int32_t FieldScore(const TTransitFormCard& stored, const TTransitFormCard& page) {
  return Guarded(site::kFieldScore, [&]() -> std::int32_t {
    SplitFields s = SplitByPosition(stored);
    SplitFields p = SplitByPosition(page);
    if (s.positioned.size() != p.positioned.size()) return 0;
    for (std::size_t i = 0; i < s.positioned.size(); ++i) {
      if (!SameField(*s.positioned[i], *p.positioned[i], true)) return 0;
    }
    std::vector<bool> paired(p.unpositioned.size(), false);
    std::size_t matches = 0;
    for (const auto* field : s.unpositioned) {
      for (std::size_t j = 0; j < p.unpositioned.size(); ++j) {
        if (!paired[j] && SameField(*field, *p.unpositioned[j], true)) {
          paired[j] = true;
          ++matches;
          break;
        }
      }
    }
    double larger = static_cast<double>(std::max(s.unpositioned.size(), p.unpositioned.size()));
    return static_cast<std::int32_t>(kFullMatch * (static_cast<double>(matches) + 1) / (larger + 1));
  });
}

// The first field of one card that is the same as the page field, positions aside.
const TTransitField* FindFieldInCard(const TTransitFormCard& card, const TTransitField& pageField) {
  return Guarded(site::kFindFieldInCard, [&]() -> const TTransitField* {
    for (const auto& field : card.Fields) {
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
      return LocaleEquals(a.Value, b.Value);
    }
    return true;
  });
}

std::int32_t Similarity(const TTransitFormCard& stored, const TTransitFormCard& page) {
  return Guarded(site::kSimilarity, [&]() -> std::int32_t {
    if (IsClickCard(stored)) return IsClickCard(page) && stored.Url == page.Url ? kFullMatch : 0;
    if (stored.Method != page.Method) return 0;
    return FieldScore(stored, page);
  });
}

TCardMatch FindBestMatch(const TTransitFormSet& set, const TTransitFormCard& target) {
  TCardMatch best;
  for (std::size_t i = 0; i < set.Cards.size(); ++i) {
    std::int32_t score = Similarity(set.Cards[i], target);
    if (score > best.Score) best = {score, static_cast<std::int32_t>(i)};
    if (score == kFullMatch) break;
  }
  return best;
}

std::int32_t BestMatch(const TTransitFormSet& set, TTransitFormCard& target) {
  return Guarded(site::kBestMatch, [&] {
    TCardMatch best = FindBestMatch(set, target);
    if (best.Index < 0) return 0;
    target = set.Cards[static_cast<std::size_t>(best.Index)];
    return best.Score;
  });
}

bool FindStoredField(const TTransitFormSet& cards, TTransitField& pageField) {
  return Guarded(site::kFindStoredField, [&] {
    for (const auto& card : cards.Cards) {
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
    items.reserve(card.Fields.size() * 6);
    for (const auto& field : card.Fields) {
      std::string position = std::to_string(field.Position);
      items.emplace_back(position.begin(), position.end());
      for (const auto* text : {&field.Name, &field.Tag, &field.FieldType, &field.ProfileField, &field.Value}) {
        items.push_back(*text);
      }
    }
    return CommaText(items);
  });
}

}  // namespace pelmora

