/*
 * Checks how transit records are saved and loaded: a form set is a card count followed by its
 * cards, each card its strings, flags, GUID and fields. The tests pin exact default sizes and byte
 * offsets, then check that a save and load give back an equal set, that cut or lying streams fail
 * without reading past their end, and that loading replaces what a record held.
 */
#include "common/TransitRecords.h"

#include <gtest/gtest.h>

namespace {

using namespace pelmora;
using Bytes = std::vector<std::uint8_t>;

// Saves any record into a fresh memory stream and returns its bytes.
template <class Record>
Bytes Saved(const Record& record) {
  TMemoryStream stream;
  record.SaveToStream(stream);
  return stream.Bytes();
}

// The sample covers a non-ASCII value, quoted alternatives, a value holding U+FFFF, three value
// kinds and three field types.
TTransitFormCard SampleCard() {
  TTransitFormCard card;
  card.Url = u"https://example.org/login";
  card.Method = u"post";
  card.Charset = u"utf-8";
  card.Html = u"<input name=\"user\">";
  card.Active = true;
  card.ClickedField = 1;
  card.SysId = *com::Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  card.Fields.push_back({0, u"user", u"input", u"text", u"Login", u"j\u00f6rg", vkPlain, u""});
  card.Fields.push_back({1, u"go", u"input", u"submit", u"", u"Sign in", vkSynonyms, u"a,\"b c\""});
  card.Fields.push_back({-1, u"token", u"input", u"hidden", u"", u"x\uFFFFy", vkKeywords, u""});
  return card;
}

TEST(TransitRecords, DefaultsHaveTheirExactSizes) {
  EXPECT_EQ(Saved(TTransitFormSet{}), (Bytes{0, 0, 0, 0}));

  // 41 bytes: four empty strings (4 × 4), Active at byte 16, ClickedField at 17..20, SysId at
  // 21..36, field count at 37..40.
  Bytes card(41, 0);
  for (int i = 17; i < 21; ++i) card[i] = 0xFF;  // ClickedField -1 after four strings and Active
  EXPECT_EQ(Saved(TTransitFormCard{}), card);

  // 32 bytes: Position at 0..3, five empty strings at 4..23, ValueKind at 24..27, the empty
  // alternatives at 28..31.
  Bytes field(32, 0);
  for (int i : {0, 1, 2, 3, 24, 25, 26, 27}) field[i] = 0xFF;  // Position and ValueKind -1
  EXPECT_EQ(Saved(TTransitField{}), field);
}

TEST(TransitRecords, WritesTheGuidInMemoryOrder) {
  TTransitFormCard card;
  card.SysId = *com::Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  Bytes bytes = Saved(card);
  // The GUID sits right after ClickedField.
  Bytes guid(bytes.begin() + 21, bytes.begin() + 37);
  EXPECT_EQ(guid, (Bytes{0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
}

TEST(TransitRecords, SaveThenLoadGivesEqualSets) {
  TTransitFormSet set;
  set.Cards = {SampleCard(), TTransitFormCard{}, SampleCard()};
  set.Cards[2].Method = u"click";
  TMemoryStream stream;
  set.SaveToStream(stream);
  stream.SetPosition(0);

  TTransitFormSet loaded;
  loaded.Cards.resize(5);  // loading empties the set first
  EXPECT_TRUE(loaded.LoadFromStream(stream));
  EXPECT_EQ(loaded, set);
  // Loading consumes exactly the bytes the save wrote.
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(TransitRecords, CutStreamsKeepWhatArrivedAndNeverOverreach) {
  TTransitFormSet set;
  set.Cards = {SampleCard(), SampleCard()};
  Bytes whole = Saved(set);
  // Each cut short of the whole fails; cards read before the cut may remain, never more than the
  // two saved, and the stream is read to its end but not beyond.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    TMemoryStream stream(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    TTransitFormSet loaded;
    EXPECT_FALSE(loaded.LoadFromStream(stream)) << cut;
    EXPECT_LE(loaded.Cards.size(), 2u);
    EXPECT_EQ(stream.Remaining(), 0u);
  }
}

TEST(TransitRecords, HugeCountsMakeNoMoreItemsThanTheBytesHold) {
  // A set claiming 2^31-1 cards followed by one default card's bytes.
  TMemoryStream stream;
  stream.Write(Bytes{0xFF, 0xFF, 0xFF, 0x7F});
  TTransitFormCard{}.SaveToStream(stream);
  stream.SetPosition(0);
  TTransitFormSet loaded;
  // The loader makes only the one card whose bytes are present, not storage for the claimed count,
  // and fails at the next.
  EXPECT_FALSE(loaded.LoadFromStream(stream));
  ASSERT_EQ(loaded.Cards.size(), 1u);
  EXPECT_EQ(loaded.Cards[0], TTransitFormCard{});
}

TEST(TransitRecords, LoadingACardReplacesItsFields) {
  TTransitFormCard card = SampleCard();
  TMemoryStream stream;
  TTransitFormCard{}.SaveToStream(stream);
  stream.SetPosition(0);
  // Loading a default card over the sample replaces every value, its fields too, rather than
  // appending to them.
  EXPECT_TRUE(card.LoadFromStream(stream));
  EXPECT_EQ(card, TTransitFormCard{});
}

}  // namespace
