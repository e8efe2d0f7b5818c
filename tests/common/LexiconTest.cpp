/*
 * Checks TLexicon, which lowercases phrases, splits them on its delimiters, drops stop words, and
 * keeps substitutions from a key to alternative phrases. Each substitution holds its items joined
 * with JoinChar in Items and spaced in NormalItems, and holds its key both as given and
 * normalized. SetStopWords works these forms out again. ExpandSubstitutions replaces marked keys
 * within a bounded number of passes and variants.
 */
#include "common/Lexicon.h"

#include <gtest/gtest.h>

namespace {

using namespace pelmora;
using List = std::vector<std::u16string>;

constexpr char16_t kMark = kSubstitutionMark;

// Wraps a key in the substitution mark on both sides, the form that ExpandSubstitutions looks for.
std::u16string Marked(const std::u16string& key) { return std::u16string(1, kMark) + key + kMark; }

List Of(const TWideStringList& list) { return list.Strings(); }

// Blank gaps stay spaces in both forms, while a gap holding another delimiter becomes JoinChar in
// the joined form, as "a - b" giving "a-b" shows. Stop words, delimiters at the ends and case all
// go, and NormalizePhrase returns the spaced form.
TEST(Lexicon, NormalizesPhrases) {
  TLexicon lexicon;
  struct Case {
    std::u16string text, spaced, joined;
  };
  const Case cases[] = {
      {u"  Rock AND Roll ", u"rock roll", u"rock roll"},
      {u"", u"", u""},
      {u"and", u"", u""},
      {u"plug-in's", u"plug in s", u"plug-in-s"},
      {u"rock-and-roll", u"rock roll", u"rock-roll"},
      {u"a - b", u"a b", u"a-b"},
      {u"-rock, roll-", u"rock roll", u"rock-roll"},
      {u"\u00C9T\u00C9\u00A0Caf\u00E9", u"\u00E9t\u00E9 caf\u00E9", u"\u00E9t\u00E9 caf\u00E9"},
  };
  for (const auto& c : cases) {
    std::u16string joined, spaced;
    lexicon.NormalizeEntry(c.text, joined, spaced);
    EXPECT_EQ(spaced, c.spaced);
    EXPECT_EQ(joined, c.joined);
    EXPECT_EQ(lexicon.NormalizePhrase(c.text), c.spaced);
  }
}

TEST(Lexicon, WordDelimitersAlwaysHoldBothSpaces) {
  TLexicon lexicon;
  EXPECT_EQ(lexicon.Delimiters.size(), 33u);
  EXPECT_EQ(lexicon.Delimiters.front(), u' ');
  // The no-break space is appended to Delimiters, so it splits words even when Delimiters lacks
  // it.
  EXPECT_EQ(lexicon.WordDelimiters(), lexicon.Delimiters + u'\u00A0');

  lexicon.Delimiters.clear();
  EXPECT_EQ(lexicon.WordDelimiters(), u" \u00A0");
  EXPECT_EQ(lexicon.NormalizePhrase(u"a-b"), u"a-b");
}

TEST(Lexicon, BuiltInSubstitutionsHoldBothForms) {
  TLexicon lexicon;
  ASSERT_EQ(lexicon.Substitutions.size(), 2u);
  const TSubstitution& plugins = *lexicon.Substitutions[0];
  EXPECT_EQ(plugins.Key, u"plugins");
  EXPECT_EQ(plugins.NormalKey, u"plugins");
  EXPECT_EQ(Of(plugins.Items), (List{u"plug-ins", u"plug-in-s"}));
  EXPECT_EQ(Of(plugins.NormalItems), (List{u"plug ins", u"plug in s"}));
  EXPECT_EQ(Of(lexicon.StopWords), (List{u"and", u"or"}));
}

TEST(Lexicon, ListsKeepFormCAndIgnoreCase) {
  TLexicon lexicon;
  // Items are lowercased and composed, so "Cafe" followed by a combining accent is stored as the
  // single-character "café".
  lexicon.SetStopWords({u"Cafe\u0301", u"\u00C9T\u00C9"});
  EXPECT_EQ(Of(lexicon.StopWords), (List{u"caf\u00e9", u"\u00e9t\u00e9"}));
  EXPECT_TRUE(lexicon.StopWords.Contains(u"CAF\u00C9"));
  EXPECT_TRUE(lexicon.StopWords.Contains(u"cafe\u0301"));
  EXPECT_FALSE(lexicon.StopWords.Contains(u"cafe"));  // accents count
  // "Café" is now a stop word, so it drops out of the phrase.
  EXPECT_EQ(lexicon.NormalizePhrase(u"Caf\u00E9 au lait"), u"au lait");
}

TEST(Lexicon, SetStopWordsKeepsSingleNewWordsAndRenormalizes) {
  TLexicon lexicon;
  // Only single words survive: "of course" and the blank entry are dropped, and "the" repeats
  // "The".
  lexicon.SetStopWords({u"The", u"of course", u"the", u"  "});
  EXPECT_EQ(Of(lexicon.StopWords), (List{u"the"}));

  lexicon.AddSubstitution(u"The Beatles", {u"the fab four"});
  const TSubstitution& beatles = *lexicon.Substitutions.back();
  EXPECT_EQ(beatles.NormalKey, u"beatles");
  EXPECT_EQ(Of(beatles.NormalItems), (List{u"fab four"}));

  // "and" is no longer a stop word: items are worked out again.
  lexicon.AddSubstitution(u"rock", {u"rock-and-roll"});
  lexicon.SetStopWords({u"and"});
  EXPECT_EQ(Of(lexicon.Substitutions.back()->Items), (List{u"rock-roll"}));
  // Once "the" is no longer a stop word, the key is worked out again, and Key itself is rewritten
  // in lowercase.
  EXPECT_EQ(beatles.NormalKey, u"the beatles");
  EXPECT_EQ(beatles.Key, u"the beatles");
}

TEST(Lexicon, AddSubstitutionMergesByNormalKeyAndSkipsRepeats) {
  TLexicon lexicon;
  int changes = 0;
  lexicon.OnChange = [&](TLexicon&) { ++changes; };
  // "PLUG-INS" is in Items already (case aside); "plug ins" has a spaced form present.
  lexicon.AddSubstitution(u"  PlugIns ", {u"plugin", u"PLUG-INS", u"plug ins"});
  ASSERT_EQ(lexicon.Substitutions.size(), 2u);
  const TSubstitution& plugins = *lexicon.Substitutions[0];
  // "  PlugIns " normalizes to the existing "plugins" key, so only "plugin" is added to that
  // entry, in both forms.
  EXPECT_EQ(Of(plugins.Items), (List{u"plugin", u"plug-ins", u"plug-in-s"}));
  EXPECT_EQ(Of(plugins.NormalItems), (List{u"plugin", u"plug ins", u"plug in s"}));
  EXPECT_EQ(changes, 1);

  lexicon.AddSubstitution(u"Web Browser", {u"browser"});
  ASSERT_EQ(lexicon.Substitutions.size(), 3u);
  EXPECT_EQ(lexicon.Substitutions[2]->Key, u"Web Browser");
  EXPECT_EQ(lexicon.Substitutions[2]->NormalKey, u"web browser");
}

TEST(Lexicon, ExpandsMarkedKeys) {
  TLexicon lexicon;
  List expanded;
  lexicon.ExpandSubstitutions({u"I use " + Marked(u"plugins")}, expanded);
  // The key itself comes first, then each spaced item in order.
  EXPECT_EQ(expanded, (List{u"I use plugins", u"I use plug ins", u"I use plug in s"}));

  // An unknown key or an unpaired mark drops the value, and each call replaces whatever expanded
  // held before.
  lexicon.ExpandSubstitutions({u"plain", Marked(u"nothing"), u"half" + std::u16string(1, kMark) + u"open"}, expanded);
  EXPECT_EQ(expanded, (List{u"plain"}));

  lexicon.ExpandSubstitutions({Marked(u"plugins") + u"+" + Marked(u"addons")}, expanded);
  // Two keys with three choices each give 3 × 3 = 9 variants, running from all keys to all spaced
  // items.
  EXPECT_EQ(expanded.size(), 9u);
  EXPECT_EQ(expanded.front(), u"plugins+addons");
  EXPECT_EQ(expanded.back(), u"plug in s+add on s");
}

TEST(Lexicon, SelfReferencingSubstitutionStopsAfterThePassLimit) {
  TLexicon lexicon;
  lexicon.Clear();
  TSubstitution& loop = lexicon.NewSubstitution();
  loop.Key = loop.NormalKey = u"x";
  loop.NormalItems.Add(u"again " + Marked(u"x"));
  List expanded;
  lexicon.ExpandSubstitutions({Marked(u"x")}, expanded);
  // Every pass settles one more "x"; variants still marked at the end go.
  EXPECT_EQ(expanded.size(), static_cast<std::size_t>(kMaxExpansionPasses));
  for (const auto& v : expanded) EXPECT_EQ(v.find(kMark), std::u16string::npos);

  // A value with many keys is held to a bounded number of variants.
  TSubstitution& wide = lexicon.NewSubstitution();
  wide.Key = wide.NormalKey = u"w";
  for (char16_t c = u'a'; c <= u'z'; ++c) wide.NormalItems.Add(std::u16string(1, c));
  std::u16string many;
  for (int i = 0; i < 6; ++i) many += Marked(u"w");
  lexicon.ExpandSubstitutions({many}, expanded);
  // Six keys with 26 items each would multiply into hundreds of millions of variants; the result
  // must stay at or below kMaxExpansionVariants.
  EXPECT_LE(expanded.size(), kMaxExpansionVariants);
}

TEST(Lexicon, CopiesAreDeepAndCallTheirOwnLexicon) {
  TLexicon source;
  source.JoinChar = u'_';
  TLexicon copy = source;
  source.Substitutions[0]->Items.Add(u"changed");
  // The copy owns its substitutions, so a change to the source leaves the copy's two items as they
  // were.
  EXPECT_EQ(copy.Substitutions[0]->Items.Count(), 2u);
  EXPECT_EQ(copy.JoinChar, u'_');

  int changes = 0;
  copy.OnChange = [&](TLexicon&) { ++changes; };
  copy.AddSubstitution(u"plugins", {u"plug.in"});
  EXPECT_EQ(changes, 1);
  // "." splits "plug.in" and the copy's "_" joins the pieces, showing that the copy normalizes
  // with its own JoinChar.
  EXPECT_EQ(copy.Substitutions[0]->Items.Contains(u"plug_in"), true);  // the copy's JoinChar
}

TEST(Lexicon, ClearKeepsTheJoinChar) {
  TLexicon lexicon;
  lexicon.JoinChar = u'+';
  lexicon.Clear();
  EXPECT_TRUE(lexicon.Delimiters.empty());
  EXPECT_TRUE(lexicon.StopWords.Empty());
  EXPECT_TRUE(lexicon.Substitutions.empty());
  EXPECT_EQ(lexicon.JoinChar, u'+');
}

}  // namespace
