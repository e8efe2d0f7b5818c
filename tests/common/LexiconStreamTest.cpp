/*
 * Checks TLexicon::LoadFromStream against hand-written streams and SaveToStream output. The
 * version 12 layout written here is the delimiters string, then the join char, then counted stop
 * words, substitutions and goal lists. Versions 9 to 11 have no join char, and version 9 has no
 * goal lists. A load fails on every cut of a saved stream, and an error partway leaves in place
 * what was read before it.
 */
#include <gtest/gtest.h>

#include "common/Lexicon.h"
#include "common/StreamPrimitives.h"

namespace {

using namespace pelmora;
using List = std::vector<std::u16string>;

// The stream is taken by value and rewound, because writing leaves the position at the end and the
// load must start from the first byte.
TMemoryStream Rewound(TMemoryStream stream) {
  stream.SetPosition(0);
  return stream;
}

void WriteStrings(TMemoryStream& s, const List& strings) {
  WriteInt32(s, static_cast<std::int32_t>(strings.size()));
  for (const auto& t : strings) WriteWideString(s, t);
}

TEST(LexiconStream, EmptyVersion12StreamLeavesTheLexiconEmpty) {
  TMemoryStream s;
  WriteWideString(s, u"");
  WriteWideChar(s, u'-');
  // Zero counts for stop words, substitutions and goal lists.
  for (int i = 0; i < 3; ++i) WriteInt32(s, 0);
  TLexicon lexicon;
  auto stream = Rewound(std::move(s));
  EXPECT_TRUE(lexicon.LoadFromStream(stream, 12));
  EXPECT_TRUE(lexicon.Delimiters.empty());
  EXPECT_TRUE(lexicon.StopWords.Empty());
  EXPECT_TRUE(lexicon.Substitutions.empty());
  EXPECT_TRUE(lexicon.GoalLists.empty());
}

TEST(LexiconStream, Version12RoundTripsAndEveryCutFails) {
  TLexicon source;
  source.JoinChar = u'~';
  source.AddSubstitution(u"e-mail", {u"email", u"electronic mail"});
  source.NewGoalList().Key = u"goal";
  TMemoryStream saved;
  source.SaveToStream(saved);

  TLexicon loaded;
  auto whole = Rewound(saved);
  ASSERT_TRUE(loaded.LoadFromStream(whole, 12));
  TMemoryStream again;
  loaded.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), saved.Bytes());
  EXPECT_EQ(loaded.JoinChar, u'~');
  // The two built-in substitutions are saved and loaded along with the added one, giving three.
  EXPECT_EQ(loaded.Substitutions.size(), 3u);

  // Every prefix shorter than the whole stream must fail, the empty one included.
  for (std::size_t cut = 0; cut < saved.Size(); ++cut) {
    TMemoryStream part(std::vector<std::uint8_t>(saved.Bytes().begin(), saved.Bytes().begin() + static_cast<std::ptrdiff_t>(cut)));
    TLexicon lexicon;
    EXPECT_FALSE(lexicon.LoadFromStream(part, 12)) << cut;
  }
}

TEST(LexiconStream, OlderLayoutsRenormalizeTheirItems) {
  for (int version : {9, 10, 11}) {
    TMemoryStream s;
    WriteWideString(s, u" -");
    WriteStrings(s, {u"the"});
    WriteInt32(s, 1);
    WriteWideString(s, u"The Key");
    WriteStrings(s, {u"Big-The-Deal", u"huge"});
    if (version >= 10) {
      WriteInt32(s, 1);
      WriteWideString(s, u"goal");
      WriteStrings(s, {u"x"});
    }
    TLexicon lexicon;
    lexicon.JoinChar = u'+';  // a load starts from the default JoinChar
    auto stream = Rewound(std::move(s));
    ASSERT_TRUE(lexicon.LoadFromStream(stream, version)) << version;
    ASSERT_EQ(lexicon.Substitutions.size(), 1u);
    const TSubstitution& item = *lexicon.Substitutions[0];
    // Loaded items are normalized again using the loaded stop word: "The Key" loses "the" and is
    // lowercased, and "Big-The-Deal" becomes "big-deal" in the joined form and "big deal" in the
    // spaced form.
    EXPECT_EQ(item.Key, u"key");
    EXPECT_EQ(item.NormalKey, u"key");
    EXPECT_EQ(item.Items.Strings(), (List{u"big-deal", u"huge"}));
    EXPECT_EQ(item.NormalItems.Strings(), (List{u"big deal", u"huge"}));
    EXPECT_EQ(lexicon.GoalLists.size(), version >= 10 ? 1u : 0u);
    EXPECT_EQ(lexicon.JoinChar, u'-');
  }
}

TEST(LexiconStream, DuplicateStopWordStopsTheLoad) {
  TMemoryStream s;
  WriteWideString(s, u" ");
  WriteWideChar(s, u'-');
  WriteStrings(s, {u"or", u"OR"});
  WriteInt32(s, 0);
  WriteInt32(s, 0);
  TLexicon lexicon;
  auto stream = Rewound(std::move(s));
  try {
    lexicon.LoadFromStream(stream, 12);
    FAIL() << "a duplicate stop word was accepted";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  // The throw leaves in place the first stop word and the delimiters, which were already loaded.
  EXPECT_EQ(lexicon.StopWords.Strings(), (List{u"or"}));
  EXPECT_EQ(lexicon.Delimiters, u" ");
}

// A count near 2^31 with no data behind it must fail, rather than try to read that many strings.
TEST(LexiconStream, ClaimedCountsBeyondTheDataFailQuickly) {
  TMemoryStream s;
  WriteWideString(s, u"");
  WriteWideChar(s, u'-');
  WriteInt32(s, 0x7FFFFFFF);
  TLexicon lexicon;
  auto stream = Rewound(std::move(s));
  EXPECT_FALSE(lexicon.LoadFromStream(stream, 12));
  EXPECT_TRUE(lexicon.StopWords.Empty());
}

}  // namespace
