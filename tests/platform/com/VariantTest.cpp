/*
 * Exercises the Variant value type. The tests cover which kind each constructor stores, how
 * booleans map to integers and text, and where conversions refuse with com::Exception. They also
 * check how byte arrays keep their lower bound and how the wide-text helpers round-trip UTF-8 and
 * replace bytes that are not valid UTF-8.
 */
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace com = pelmora::com;
using com::Variant;

TEST(Variant, HoldsEachKindAndConvertsToText) {
  EXPECT_TRUE(Variant().isEmpty());
  EXPECT_TRUE(Variant(com::Null{}).isNull());
  EXPECT_EQ(Variant(true).type(), com::VarType::Bool);
  EXPECT_EQ(Variant(com::WordBool::from(true)), Variant(true));
  // True converts to -1, with every bit set, while false converts to 0.
  EXPECT_EQ(Variant(true).asInt32(), -1);
  EXPECT_EQ(Variant(false).asInt32(), 0);
  EXPECT_EQ(Variant(-7).toWideString(), u"-7");
  EXPECT_EQ(Variant(u"x").toWideString(), u"x");
  EXPECT_EQ(Variant().toWideString(), u"");
  EXPECT_THROW(Variant(u"x").asInt32(), com::Exception);
  EXPECT_THROW(Variant(Variant::StringArray{}).toWideString(), com::Exception);
}

TEST(Variant, ByteArrayKeepsItsBounds) {
  com::ByteArray empty;
  EXPECT_EQ(empty.upperBound(), -1);
  com::ByteArray shifted{5, {1, 2, 3}};
  // A lower bound of 5 with three elements gives indices 5, 6 and 7, so the upper bound is 5 + 3 -
  // 1 = 7; the empty array above gives -1 by the same rule.
  EXPECT_EQ(shifted.upperBound(), 7);
  EXPECT_EQ(Variant(shifted).asByteArray(), shifted);
}

TEST(Variant, ArraysConvertElementwise) {
  Variant mixed(Variant::VariantArray{Variant(1), Variant(u"two"), Variant(false)});
  // Each element converts by its own kind, so the false element becomes the text False.
  EXPECT_EQ(mixed.arrayToStrings(), (std::vector<std::u16string>{u"1", u"two", u"False"}));
}

TEST(WideText, RoundTripsAndReplacesIllFormedBytes) {
  EXPECT_EQ(com::ToUtf8(com::ToWide("Grüße €")), "Grüße €");
  // 0xFF can never appear in UTF-8, so it becomes a single U+FFFD between a and b.
  EXPECT_EQ(com::ToWide("a\xFF" "b"), u"a\uFFFDb");
}
