/*
 * Checks the form-matching rules: SameField decides whether two fields are one, Similarity scores
 * a stored card against a page's card from 0 to 100, FindBestMatch and BestMatch pick a card from
 * a set, FindStoredField copies a stored field onto a page field, and FieldsAsText lists fields as
 * comma text. The helpers build the inputs: Text makes a positioned text input, Hidden a hidden
 * input with position -1, and Card a card of a method, fields and url. Cases are tables run in a
 * loop, each labelled by its "what" text.
 */
#include "common/TransitMatch.h"

#include <gtest/gtest.h>

namespace {

using namespace pelmora;

// The eight values in order: position, name, tag, type, profile field, value, value kind,
// alternatives.
TTransitField Text(std::int32_t position, std::u16string name, std::u16string value = u"") {
  return {position, std::move(name), u"input", u"text", u"", std::move(value), vkPlain, u""};
}

// Position -1 marks a field with no place in the visible order; Similarity pairs such fields apart
// from the positioned ones.
TTransitField Hidden(std::u16string name, std::u16string value) {
  return {-1, std::move(name), u"input", u"hidden", u"", std::move(value), vkPlain, u""};
}

// The url defaults to "u", so two cards share a url unless a case gives one.
TTransitFormCard Card(std::u16string method, std::vector<TTransitField> fields, std::u16string url = u"u") {
  TTransitFormCard card;
  card.Method = std::move(method);
  card.Url = std::move(url);
  card.Fields = std::move(fields);
  return card;
}

TEST(SameField, ComparesWhatIdentifiesAField) {
  struct Case {
    const char* what;
    TTransitField a, b;
    bool comparePositions;
    bool same;
  };
  TTransitField submit{2, u"go", u"input", u"submit", u"", u"Send", vkPlain, u""};
  TTransitField otherSubmit = submit;
  otherSubmit.Value = u"Cancel";
  TTransitField bound = Text(0, u"user", u"x");
  bound.ProfileField = u"Login";
  bound.ValueKind = vkSynonyms;
  bound.Alternatives = u"a,b";
  // A text input's value never counts, but hidden and submit values do; names compare
  // case-sensitively; position counts only when asked; profile field, value kind and alternatives
  // never count.
  const Case cases[] = {
      {"text inputs with other values", Text(0, u"user", u"a"), Text(0, u"user", u"b"), true, true},
      {"hidden inputs with other values", Hidden(u"t", u"1"), Hidden(u"t", u"2"), true, false},
      {"hidden inputs with equal values", Hidden(u"t", u"1"), Hidden(u"t", u"1"), true, true},
      {"submit buttons with other values", submit, otherSubmit, true, false},
      {"names differ in case", Text(0, u"user"), Text(0, u"User"), true, false},
      {"positions differ, compared", Text(0, u"user"), Text(1, u"user"), true, false},
      {"positions differ, not compared", Text(0, u"user"), Text(1, u"user"), false, true},
      {"profile field, kind, alternatives never count", Text(0, u"user", u"x"), bound, true, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameField(c.a, c.b, c.comparePositions), c.same) << c.what;
}

TEST(Similarity, ScoresByPositionedAndHiddenFields) {
  auto positioned = std::vector{Text(0, u"a"), Text(1, u"b")};
  auto with = [&](std::vector<TTransitField> hidden) {
    auto fields = positioned;
    fields.insert(fields.end(), hidden.begin(), hidden.end());
    return fields;
  };
  struct Case {
    const char* what;
    TTransitFormCard stored, page;
    std::int32_t score;
  };
  // The expected scores fit 100 × (1 + paired hidden fields) / (1 + the larger hidden count),
  // rounded down: 2 of 3 pair gives 300/4 = 75, one stored against none gives 100/2 = 50, and two
  // stored against one page field gives 200/3 = 66. Any positioned field that differs, or a
  // different number of them, scores 0; the url counts only between click cards.
  const Case cases[] = {
      {"no hidden fields", Card(u"post", positioned), Card(u"post", positioned), 100},
      {"2 of 3 hidden pair up",
       Card(u"post", with({Hidden(u"h1", u"1"), Hidden(u"h2", u"2"), Hidden(u"h3", u"3")})),
       Card(u"post", with({Hidden(u"h1", u"1"), Hidden(u"h2", u"2"), Hidden(u"h3", u"other")})), 75},
      {"1 stored hidden, none on the page", Card(u"post", with({Hidden(u"h", u"1")})), Card(u"post", positioned), 50},
      {"hidden field interleaved elsewhere",
       Card(u"post", {Hidden(u"h", u"1"), Text(0, u"a"), Text(1, u"b")}), Card(u"post", with({Hidden(u"h", u"1")})), 100},
      {"each page field pairs once",
       Card(u"post", with({Hidden(u"h", u"1"), Hidden(u"h", u"1")})), Card(u"post", with({Hidden(u"h", u"1")})), 66},
      {"2 positioned against 3", Card(u"post", positioned), Card(u"post", with({Text(2, u"c")})), 0},
      {"a positioned field differs", Card(u"post", positioned), Card(u"post", {Text(0, u"a"), Text(1, u"x")}), 0},
      {"post never matches get", Card(u"post", positioned), Card(u"get", positioned), 0},
      {"urls are not compared for forms", Card(u"get", positioned, u"x"), Card(u"get", positioned, u"y"), 100},
      {"click cards with equal urls", Card(u"click", positioned), Card(u"click", {}), 100},
      {"click cards with other urls", Card(u"click", {}, u"x"), Card(u"click", {}, u"y"), 0},
      {"stored click against a form", Card(u"click", {}), Card(u"post", {}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Similarity(c.stored, c.page), c.score) << c.what;
}

// Card 0 is a get and scores 0; cards 1 and 2 each pair 3 of the page's 4 hidden fields, (1 + 3) ×
// 100 / (1 + 4) = 80.
TEST(BestMatch, TakesTheFirstOfEqualScoresAndStopsAtAFullMatch) {
  auto page = Card(u"post", {Text(0, u"a"), Hidden(u"h1", u"1"), Hidden(u"h2", u"2"), Hidden(u"h3", u"3"),
                             Hidden(u"h4", u"4")});
  TTransitFormSet set;
  set.Cards = {Card(u"get", {}, u"first"),
               Card(u"post", {Text(0, u"a"), Hidden(u"h1", u"1"), Hidden(u"h2", u"2"), Hidden(u"h3", u"3")}, u"80 a"),
               Card(u"post", {Text(0, u"a"), Hidden(u"h2", u"2"), Hidden(u"h3", u"3"), Hidden(u"h4", u"4")}, u"80 b")};
  TCardMatch found = FindBestMatch(set, page);
  EXPECT_EQ(found.Score, 80);
  // Of the two 80s, the earlier card wins.
  EXPECT_EQ(found.Index, 1);

  TTransitFormCard target = page;
  EXPECT_EQ(BestMatch(set, target), 80);
  // BestMatch copies the winning card whole, url "80 a" included, over the target.
  EXPECT_EQ(target, set.Cards[1]);

  set.Cards.insert(set.Cards.begin(), page);
  set.Cards.push_back(page);
  // With full matches at both ends, the first one is taken.
  EXPECT_EQ(FindBestMatch(set, page).Index, 0);
}

TEST(BestMatch, LeavesTheTargetAloneWhenNothingFits) {
  TTransitFormCard target = Card(u"post", {Text(0, u"a")});
  const TTransitFormCard before = target;
  TTransitFormSet set;
  // An empty set scores 0, and so does a set whose only card is a get against a post.
  EXPECT_EQ(BestMatch(set, target), 0);
  set.Cards = {Card(u"get", {Text(0, u"a")})};
  EXPECT_EQ(BestMatch(set, target), 0);
  // Index -1 means no card fitted, and the target stays as it was.
  EXPECT_EQ(FindBestMatch(set, target).Index, -1);
  EXPECT_EQ(target, before);
}

TEST(FindStoredField, CopiesTheFirstSameFieldAnywhere) {
  TTransitFormSet cards;
  cards.Cards = {Card(u"post", {Text(0, u"other", u"no")}),
                 Card(u"post", {Text(5, u"email", u"first@x"), Hidden(u"email", u"hidden")}),
                 Card(u"post", {Text(0, u"email", u"second@x")})};
  TTransitField page = Text(0, u"email");
  // Card 0 holds no "email"; card 1's text field at position 5 still matches the page's at 0, so
  // positions are not compared here, and card 2 is never reached.
  ASSERT_TRUE(FindStoredField(cards, page));
  EXPECT_EQ(page.Value, u"first@x");
  EXPECT_EQ(page.Position, 5);  // the stored field is copied whole

  TTransitField missing = Text(0, u"nowhere", u"keep");
  // An unmatched field keeps its value and the call returns false.
  EXPECT_FALSE(FindStoredField(cards, missing));
  EXPECT_EQ(missing.Value, u"keep");
}

TEST(FieldsAsText, ListsSixValuesPerFieldAsCommaText) {
  TTransitFormCard card = Card(u"post", {Text(0, u"user", u"J\u00f6rg Smith"), Hidden(u"t", u"a\"b")});
  card.Fields[0].ProfileField = u"Name";
  // Per field: position, name, tag, type, profile field, value. Values with a space or a quote are
  // quoted with inner quotes doubled, and an empty profile field leaves two adjacent commas.
  EXPECT_EQ(FieldsAsText(card), u"0,user,input,text,Name,\"J\u00f6rg Smith\",-1,t,input,hidden,,\"a\"\"b\"");
  EXPECT_EQ(FieldsAsText(TTransitFormCard{}), u"");
}

}  // namespace
