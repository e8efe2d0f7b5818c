/*
 * Checks CommaText and ParseCommaText, the writer and reader of comma lists, and checks that
 * reading back what was written yields the same items.
 */
#include "common/CommaText.h"

#include <gtest/gtest.h>

namespace {

using pelmora::CommaText;
using pelmora::ParseCommaText;
using List = std::vector<std::u16string>;

TEST(CommaText, QuotesOnlyItemsThatNeedIt) {
  EXPECT_EQ(CommaText({u"a", u"b c", u"d,e", u"say \"hi\"", u"tab\there", u""}),
            u"a,\"b c\",\"d,e\",\"say \"\"hi\"\"\",\"tab\there\",");
  EXPECT_EQ(CommaText({}), u"");
}

// Commas and blanks both separate items, and blanks beside a comma add no item. An empty item
// appears between two commas or next to a comma at either end. An unterminated quote runs to the
// end of the text, and a closing quote followed by text ends the item.
TEST(CommaText, ReadsCommasAndBlanksAsSeparators) {
  struct Case {
    std::u16string text;
    List items;
  };
  const Case cases[] = {
      {u"", {}},
      {u"   ", {}},
      {u"a,b", {u"a", u"b"}},
      {u"a b\tc", {u"a", u"b", u"c"}},
      {u" a , b ", {u"a", u"b"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u",a", {u"", u"a"}},
      {u"\"x, \"\"y\"\"\",z", {u"x, \"y\"", u"z"}},
      {u"\"unterminated, still one", {u"unterminated, still one"}},
      {u"\"a\"b", {u"a", u"b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommaText(c.text), c.items) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(CommaText, RoundTripsAwkwardLists) {
  const List lists[] = {
      {u""},
      {u"", u""},
      {u"a", u""},
      {u" lead", u"trail ", u"\"", u",", u"\u00e9t\u00e9", std::u16string(1, u'\0')},
  };
  for (const auto& items : lists) EXPECT_EQ(ParseCommaText(CommaText(items)), items);
}

}  // namespace
