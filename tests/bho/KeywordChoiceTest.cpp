/*
 * Checks the whole-word keyword helpers against one shared delimiter set. FindWholeWord gives the
 * 1-based byte position of a needle's first occurrence when delimiters or the ends of the text
 * bound it, and 0 otherwise. CountKeywords counts the keywords it finds and measures what is left
 * of the text. BestKeywordOption ranks options on those counts and returns an index, or -1.
 */
#include <gtest/gtest.h>

#include "bho/KeywordChoice.h"
#include "bho/WholeWord.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;

// Every test passes this same set, so its multi-byte entry decides the UTF-8 cases below.
const std::string kDelimiters = " -,\xC2\xA0";  // space, hyphen, comma, no-break space

struct WholeWordCase {
  const char* needle;
  const char* haystack;
  std::size_t position;
};

class WholeWord : public testing::TestWithParam<WholeWordCase> {};

TEST_P(WholeWord, FindsOnlyWholeWords) {
  EXPECT_EQ(FindWholeWord(GetParam().needle, GetParam().haystack, kDelimiters),
            GetParam().position);
}

// Positions are 1-based byte offsets. In "a", the two-byte delimiter, then "b", the b is the
// fourth byte, so the answer is 4. An empty needle gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeWord,
    testing::Values(WholeWordCase{"", "anything", 0}, WholeWordCase{"new", "new york", 1},
                    WholeWordCase{"york", "new york", 5}, WholeWordCase{"york", "new-york", 5},
                    WholeWordCase{"york", "york", 1}, WholeWordCase{"ork", "new york", 0},
                    WholeWordCase{"new", "newark", 0},
                    // only the first occurrence is examined
                    WholeWordCase{"ark", "newark ark", 0},
                    // case-sensitive
                    WholeWordCase{"York", "new york", 0},
                    // a multi-byte delimiter counts as one character
                    WholeWordCase{"b",
                                  "a\xC2\xA0"
                                  "b",
                                  4},
                    // U+00E0 ends in byte A0 but is no delimiter
                    WholeWordCase{"b",
                                  "\xC3\xA0"
                                  "b",
                                  0},
                    WholeWordCase{"a", "a\xC3\xA0", 0}));

TEST(KeywordChoice, CountTakesFoundKeywordsOutOfTheText) {
  // Both found keywords are cut out of the 24-byte text: 24 - 6 - 6 leaves 12 bytes, the
  // delimiters around them included.
  TKeywordHit hit =
      CountKeywords("united states of america", {"states", "united", "x"}, kDelimiters);
  EXPECT_EQ(hit.Count, 2);
  EXPECT_EQ(hit.FullLength, 24u);
  EXPECT_EQ(hit.Remainder, std::string("  of america").size());
}

struct ChoiceCase {
  const char* what;
  std::vector<std::string> texts;
  std::vector<std::string> keywords;
  int best;
};

class KeywordRanking : public testing::TestWithParam<ChoiceCase> {};

TEST_P(KeywordRanking, PicksTheBestOption) {
  EXPECT_EQ(BestKeywordOption(GetParam().texts, GetParam().keywords, kDelimiters), GetParam().best)
      << GetParam().what;
}

// The tie-breaks apply in this order. In the third case each option holds one keyword and keeps a
// 2-byte remainder, so the 10-byte text beats the 4-byte one.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordRanking,
    testing::Values(
        ChoiceCase{"more keywords win", {"new mexico", "new york city"}, {"new", "york"}, 1},
        ChoiceCase{"then the shorter remainder", {"new york city", "new york"}, {"new", "york"}, 1},
        ChoiceCase{"then the longer text", {"ny z", "new york z"}, {"ny", "new york"}, 1},
        ChoiceCase{"then the earlier option", {"new-york", "york new"}, {"new", "york"}, 0},
        ChoiceCase{"a keyword inside a word does not count, even when it stands alone later",
                   {"newark new", "old"},
                   {"new"},
                   -1},
        ChoiceCase{"no candidate", {"alpha", "beta"}, {"gamma"}, -1},
        ChoiceCase{"no options", {}, {"gamma"}, -1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(KeywordChoice, HoldsAnyKeyword) {
  EXPECT_TRUE(HoldsAnyKeyword("red wine", {"white", "wine"}, kDelimiters));
  EXPECT_FALSE(HoldsAnyKeyword("redwine", {"white", "wine"}, kDelimiters));
}

}  // namespace
