#include <gtest/gtest.h>

#include "bho/CommaText.h"
#include "bho/TextNormalization.h"

namespace pelmora::bho {
namespace {

struct Case {
  std::u16string input;
  std::u16string expected;
};

TEST(TextNormalization, NormalizeText) {
  for (const auto& c : std::vector<Case>{{u"  Hello   Big  WORLD \u00a0", u"hello big world"},
                                         {u"a\tb  c", u"a\tb c"},
                                         {u"\x01\u2003 \u00c4pfel ", u"\u00e4pfel"},
                                         {u"", u""}})
    EXPECT_EQ(NormalizeText(c.input), c.expected);
}

TEST(TextNormalization, NormalizeUrl) {
  for (const auto& c : std::vector<Case>{{u"  http://a.example/dir/?q=1 ", u"http://a.example/dir"},
                                         {u"http://a.example//", u"http://a.example/"},
                                         {u"http://a.example/p#frag?x", u"http://a.example/p#frag"},
                                         {u"http://a.example/p#top", u"http://a.example/p#top"}})
    EXPECT_EQ(NormalizeUrl(c.input), c.expected);
}

TEST(TextNormalization, StripWwwPrefix) {
  for (const auto& c : std::vector<Case>{{u"HTTP://WWW.Example.com/x", u"http://Example.com/x"},
                                         {u"https://www.a.example", u"https://a.example"},
                                         {u"ftp://www.a.example", u"ftp://www.a.example"},
                                         {u"http://wwwx.example", u"http://wwwx.example"},
                                         {u"http://www.\u00e9.example", u"http://\u00e9.example"}})
    EXPECT_EQ(StripWwwPrefix(c.input), c.expected);
}

// Items holding blanks, commas or quotes are quoted, with inner quotes doubled; an empty list
// gives an empty string, while a list of one empty item gives a quoted pair, so the two stay
// distinct.
TEST(CommaText, QuotesItemsThatNeedIt) {
  EXPECT_EQ(ToCommaText({u"two words", u"plain"}), u"\"two words\",plain");
  EXPECT_EQ(ToCommaText({u"a,b", u"say \"hi\""}), u"\"a,b\",\"say \"\"hi\"\"\"");
  EXPECT_EQ(ToCommaText({u""}), u"\"\"");
  EXPECT_EQ(ToCommaText({}), u"");
}

}  // namespace
}  // namespace pelmora::bho
