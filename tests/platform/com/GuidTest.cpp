/*
 * Tests for Guid: parsing with or without braces and in either case, formatting as braced
 * upper-case text, rejecting malformed text, and generating random version 4 values that don't
 * repeat.
 */
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <set>

using pelmora::com::Guid;

TEST(Guid, ParsesAndFormatsInBracedUpperCase) {
  auto g = Guid::parse("{00021492-0000-0000-c000-000000000046}");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data1, 0x00021492u);
  EXPECT_EQ(g->data4[0], 0xC0);
  EXPECT_EQ(g->toString(), "{00021492-0000-0000-C000-000000000046}");
  // Text without braces parses to the same value as the braced form.
  EXPECT_EQ(Guid::parse("00021492-0000-0000-C000-000000000046"), g);
}

TEST(Guid, RejectsMalformedText) {
  // In order: empty, a missing closing brace, a wrong separator, a non-hex digit, and one digit
  // too many.
  for (const char* bad : {"", "{00021492-0000-0000-C000-000000000046", "{00021492+0000-0000-C000-000000000046}",
                          "{0002149G-0000-0000-C000-000000000046}", "00021492-0000-0000-C000-0000000000466"}) {
    EXPECT_FALSE(Guid::parse(bad)) << bad;
  }
}

TEST(Guid, GeneratesDistinctVersion4Values) {
  std::set<Guid> seen;
  for (int i = 0; i < 100; ++i) {
    Guid g = Guid::generate();
    // The top four bits of data3 hold the version, which must be 4.
    EXPECT_EQ(g.data3 >> 12, 4);
    EXPECT_EQ(Guid::parse(g.toString()), g);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 100u);
}
