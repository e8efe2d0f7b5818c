/*
 * Exercises the byte-level stream helpers and the advertising records built on them:
 * count-prefixed wide and ANSI strings, GUIDs, the move between a memory stream and a variant byte
 * array, wide string lists and splitting. Each test writes into a TMemoryStream and compares its
 * bytes with an exact layout, or builds a stream from literal bytes and reads it back. Readers
 * report bad or short input by returning false, and the tests also check what each one leaves in
 * its target.
 */
#include "common/StreamPrimitives.h"

#include <gtest/gtest.h>

#include "common/AdvertisingStream.h"
#include "platform/com/Exception.h"

namespace {

using namespace pelmora;
using Bytes = std::vector<std::uint8_t>;

// Wraps literal bytes in a memory stream so a reader test starts from a known layout.
TMemoryStream From(Bytes bytes) { return TMemoryStream(std::move(bytes)); }

}  // namespace

TEST(StreamPrimitives, WritesStringsInTheirExactLayouts) {
  TMemoryStream s;
  WriteWideString(s, u"");
  // An empty wide string is only its four-byte little-endian count of zero.
  EXPECT_EQ(s.Bytes(), (Bytes{0, 0, 0, 0}));
  s.Clear();
  WriteWideString(s, u"abc");
  // Count 3, then two bytes per UTF-16 unit: 'a' is 0x61 0x00.
  EXPECT_EQ(s.Bytes(), (Bytes{3, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0}));
  s.Clear();
  WriteAnsiString(s, "abc");
  // The ANSI form keeps the same four-byte count but one byte per character.
  EXPECT_EQ(s.Bytes(), (Bytes{3, 0, 0, 0, 0x61, 0x62, 0x63}));
}

TEST(StreamPrimitives, ReadersReportTruncationAndNegativeCounts) {
  WideString text = u"keep";
  auto empty = From({0, 0, 0, 0});
  // A zero count succeeds and empties the target rather than leaving "keep".
  EXPECT_TRUE(ReadWideString(empty, text));
  EXPECT_EQ(text, u"");

  text = u"keep";
  auto negative = From({0xFF, 0xFF, 0xFF, 0xFF});
  // Four 0xFF bytes read as a signed count of -1, so the reader fails before touching the target.
  EXPECT_FALSE(ReadWideString(negative, text));
  EXPECT_EQ(text, u"keep");

  auto shortBody = From({5, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0});
  EXPECT_FALSE(ReadWideString(shortBody, text));
  // Count 5 with only 3 units present fails, yet the target holds the 3 units that did arrive.
  EXPECT_EQ(text, u"abc");

  auto noCount = From({1, 0});
  // Two bytes cannot hold the four-byte count at all.
  EXPECT_FALSE(ReadWideString(noCount, text));

  // A huge count on a short stream must not allocate the counted size.
  std::string ansi;
  // The count is 0x7FFFFFFF (2147483647) with one byte behind it; the reader fails and keeps the
  // one byte it got.
  auto huge = From({0xFF, 0xFF, 0xFF, 0x7F, 'x'});
  EXPECT_FALSE(ReadAnsiString(huge, ansi));
  EXPECT_EQ(ansi, "x");
}

TEST(StreamPrimitives, GuidIsWrittenInMemoryOrder) {
  TMemoryStream s;
  WriteGuid(s, *com::Guid::parse("{00021492-0001-0002-C000-000000000046}"));
  // The first three groups are stored little-endian (00021492 becomes 92 14 02 00, 0001 becomes 01
  // 00), the last eight bytes in written order.
  EXPECT_EQ(s.Bytes(), (Bytes{0x92, 0x14, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}));
  s.SetPosition(0);
  com::Guid g;
  ASSERT_TRUE(ReadGuid(s, g));
  EXPECT_EQ(g.toString(), "{00021492-0001-0002-C000-000000000046}");
}

TEST(StreamPrimitives, VariantTransport) {
  TMemoryStream s;
  WriteAnsiString(s, "hi");
  Variant v;
  // "hi" takes 6 bytes (4 count + 2 characters), so the array spans bounds 0..5, and the stream's
  // position ends at its size.
  StreamToVariant(s, v);
  EXPECT_EQ(v.asByteArray().lowerBound, 0);
  EXPECT_EQ(v.asByteArray().upperBound(), 5);
  EXPECT_EQ(s.Position(), s.Size());

  TMemoryStream none;
  StreamToVariant(none, v);
  // An empty stream gives an empty array, whose upper bound -1 lies below its lower bound 0.
  EXPECT_EQ(v.asByteArray().upperBound(), -1);

  TMemoryStream target = From({9, 9, 9, 9, 9, 9, 9, 9});
  VariantToStream(Variant(), target);  // no array: contents stay
  EXPECT_EQ(target.Size(), 8u);
  // The array's bytes replace the stream's eight bytes rather than overwrite the first two: size
  // drops to 2 and the position sits after them.
  VariantToStream(Variant(com::ByteArray{3, {1, 2}}), target);
  EXPECT_EQ(target.Bytes(), (Bytes{1, 2}));
  EXPECT_EQ(target.Position(), 2u);

  const Variant notBytes(Variant::VariantArray{Variant(u"x")});
  try {
    VariantToStream(notBytes, target);
    ADD_FAILURE() << "a variant array of strings is no byte array";
  } catch (const pelmora::com::Exception& e) {
    // The exception's message must carry the marker the test looks for.
    EXPECT_NE(e.message().find("\r\n>>1570"), std::string::npos);
  }
  EXPECT_EQ(target.Bytes(), (Bytes{1, 2}));  // a refused variant leaves the stream alone
}

TEST(StreamPrimitives, WideStringListsAndSplitting) {
  std::vector<WideString> list{u"old"};
  // A null variant clears the list.
  VariantToWideStrings(Variant(com::Null{}), list);
  EXPECT_TRUE(list.empty());
  VariantToWideStrings(Variant(Variant::StringArray{u"a", u"b"}), list);
  EXPECT_EQ(list, (std::vector<WideString>{u"a", u"b"}));

  WideString left, right;
  // Only the first '=' splits; later ones stay in the right part.
  SplitAtChar(u"key=value=x", u'=', left, right);
  EXPECT_EQ(left, u"key");
  EXPECT_EQ(right, u"value=x");
  // Without the separator the whole text goes left and the right is emptied.
  SplitAtChar(u"plain", u'=', left, right);
  EXPECT_EQ(left, u"plain");
  EXPECT_EQ(right, u"");
}

TEST(AdvertisingStream, RequestIsNineteenBytes) {
  AdvertisingRequest request;
  request.Include(TContentKind::GifPicture);
  request.Include(TContentKind::JpegPicture);
  request.Width = 468;
  request.Height = 60;
  TMemoryStream s;
  WriteAdvertisingRequest(s, request);
  // Width and Height do not change the length: the request is a fixed 19 bytes, of which only the
  // leading six are checked here.
  ASSERT_EQ(s.Size(), 19u);
  EXPECT_EQ(Bytes(s.Bytes().begin(), s.Bytes().begin() + 6), (Bytes{1, 0, 1, 0, 0, 0}));
}

TEST(AdvertisingStream, ReplyWithNoContentStillNeedsEveryField) {
  TAdvertisingOutputData reply;
  reply.ContentKind = 4;
  reply.Hint = "click me";
  reply.LastValue = 3;
  TMemoryStream s;
  WriteAdvertisingReply(s, reply);
  // 67 bytes: (4 + 8) is the count-prefixed 8-character hint, the other terms fixed-size fields.
  EXPECT_EQ(s.Size(), 4u + 30 + 13 + (4 + 8) + 4 + 4);
  // Every prefix, from zero bytes up to one short of the whole, must fail, so no field is optional
  // even when the reply carries no content.
  for (std::size_t cut = 0; cut < s.Size(); ++cut) {
    TMemoryStream part(Bytes(s.Bytes().begin(), s.Bytes().begin() + static_cast<std::ptrdiff_t>(cut)));
    TAdvertisingOutputData read;
    EXPECT_FALSE(ReadAdvertisingReply(part, read)) << cut;
  }
  s.SetPosition(0);
  TAdvertisingOutputData read;
  ASSERT_TRUE(ReadAdvertisingReply(s, read));
  EXPECT_EQ(read.Hint, "click me");
  EXPECT_EQ(read.ContentKind, 4);
  EXPECT_EQ(read.LastValue, 3);
}
