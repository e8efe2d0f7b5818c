#include <gtest/gtest.h>

#include "bho/Words.h"

namespace {

using pelmora::bho::TWords;
using Pieces = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Pieces pieces;
};

class WordsSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(WordsSplit, YieldsThePieces) {
  TWords words;
  words.SetDelimiters(";=");
  words.SetText("stale");  // SetText replaces what was there
  words.SetText(GetParam().text);
  EXPECT_EQ(words.Items(), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WordsSplit,
    testing::Values(SplitCase{"", {}}, SplitCase{"0", {"0"}},
                    SplitCase{"0; url=next.html", {"0", " url", "next.html"}},
                    SplitCase{"a;;b", {"a", "", "b"}},  // an empty piece between two delimiters
                    SplitCase{"a;", {"a"}},             // none after a final delimiter
                    SplitCase{";a", {"", "a"}},         // but one before a leading delimiter
                    SplitCase{"a;;", {"a", ""}}));

TEST(Words, WithoutDelimitersTheTextIsOnePiece) {
  TWords words;
  words.SetText("0; url=x");
  EXPECT_EQ(words.Items(), Pieces{"0; url=x"});
}

}  // namespace
