/*
 * Checks the loaders that turn a variant into named lists. NamePairs builds their input: a stream
 * holding a count and then wide-string pairs, turned into a variant, optionally with bytes cut off
 * the end to break the last string. MergeFormCardNames groups each pair's second name under its
 * first as the set name and can mark a default card. LoadNameList and LoadProfileNames refill a
 * plain list and mark the active name, and LoadResString reads captions by id.
 */
#include <gtest/gtest.h>

#include "common/ModuleStrings.h"
#include "common/PMAgentUtils.h"
#include "common/StreamPrimitives.h"
#include "platform/com/Exception.h"

namespace pelmora {
namespace {

// A name stream: the count, then the pairs; `cut` bytes are left off the end.
com::Variant NamePairs(const std::vector<std::pair<std::u16string, std::u16string>>& pairs,
                       std::size_t cut = 0) {
  TMemoryStream stream;
  WriteInt32(stream, static_cast<std::int32_t>(pairs.size()));
  for (const auto& [first, second] : pairs) {
    WriteWideString(stream, first);
    WriteWideString(stream, second);
  }
  // Cutting even one byte leaves the last string short, so reading stops partway.
  stream.SetSize(stream.Size() - cut);
  com::Variant variant;
  StreamToVariant(stream, variant);
  return variant;
}

std::vector<std::u16string> Marked(const TNameList& list) {
  std::vector<std::u16string> marked;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (list.IsMarked(i)) marked.push_back(list[i]);
  }
  return marked;
}

// The second merge adds to the first: "LOGIN" is skipped as a repeat of "Login" in the same set,
// and the default card "login" marks "Login" whatever its case.
TEST(FormCardNames, MergeAccumulatesWithoutDuplicatesAndMarksTheDefault) {
  TFormCards sets;
  EXPECT_TRUE(MergeFormCardNames(
      sets, NamePairs({{u"http://a.com", u"Login"}, {u"http://b.com", u"Order"}}), u"http://a.com",
      u"login"));
  EXPECT_TRUE(MergeFormCardNames(
      sets, NamePairs({{u"http://a.com", u"LOGIN"}, {u"http://a.com", u"Other"}}), u"", u""));
  ASSERT_EQ(sets.Count(), 2u);
  EXPECT_EQ(sets.Get(0).Cards.Names(), (std::vector<std::u16string>{u"Login", u"Other"}));
  EXPECT_EQ(Marked(sets.Get(0).Cards), std::vector<std::u16string>{u"Login"});
  EXPECT_EQ(sets.Get(1).Cards.Names(), std::vector<std::u16string>{u"Order"});

  // Set names compare exactly; a default card that is absent marks nothing.
  EXPECT_TRUE(
      MergeFormCardNames(sets, NamePairs({{u"HTTP://A.COM", u"Login"}}), u"http://b.com", u"Gone"));
  ASSERT_EQ(sets.Count(), 3u);
  EXPECT_TRUE(Marked(sets.Get(1).Cards).empty());
  EXPECT_TRUE(Marked(sets.Get(2).Cards).empty());
}

TEST(FormCardNames, ABrokenStreamKeepsThePairsReadBeforeIt) {
  TFormCards sets;
  // The two cut bytes break "Two", so the call fails but keeps "One", which was read before it.
  EXPECT_FALSE(
      MergeFormCardNames(sets, NamePairs({{u"k", u"One"}, {u"k", u"Two"}}, 2), u"k", u"One"));
  ASSERT_EQ(sets.Count(), 1u);
  EXPECT_EQ(sets.Get(0).Cards.Names(), std::vector<std::u16string>{u"One"});
  // An empty variant and a variant holding a number are not streams; both fail and leave the sets
  // as they were.
  EXPECT_FALSE(MergeFormCardNames(sets, com::Variant(), u"", u""));
  EXPECT_FALSE(MergeFormCardNames(sets, com::Variant(std::int32_t{5}), u"", u""));
  EXPECT_EQ(sets.Count(), 1u);
}

TEST(RecordNames, LoadKeepsTheSecondNameOfEachPairAndMarksTheDefault) {
  TNameList list;
  list.Add(u"stale");
  EXPECT_TRUE(LoadNameList(list, NamePairs({{u"1", u"Checkout"}, {u"0", u"Search"}}), u"SEARCH"));
  EXPECT_EQ(list.Names(), (std::vector<std::u16string>{u"Checkout", u"Search"}));
  EXPECT_EQ(list.FirstMarked(), u"Search");

  // Unlike the merge, a failed load leaves the list empty rather than partly filled.
  EXPECT_FALSE(LoadNameList(list, NamePairs({{u"1", u"Checkout"}}, 1), u""));
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(LoadNameList(list, NamePairs({}), u""));
  EXPECT_FALSE(LoadNameList(list, com::Variant(), u""));
}

// The active name is matched whatever its case, an empty name marks nothing, and a variant that is
// not a string array empties the list.
TEST(ProfileNames, ComeFromAStringArrayWithTheActiveOneMarked) {
  TNameList list;
  LoadProfileNames(list, com::Variant(com::Variant::StringArray{u"Home", u"Work"}), u"work");
  EXPECT_EQ(list.Names(), (std::vector<std::u16string>{u"Home", u"Work"}));
  EXPECT_EQ(list.FirstMarked(), u"Work");
  LoadProfileNames(list, com::Variant(com::Variant::StringArray{u"Home"}), u"");
  EXPECT_EQ(list.FirstMarked(), u"");
  LoadProfileNames(list, com::Variant(u"not an array"), u"Home");
  EXPECT_TRUE(list.Empty());
}

TEST(ModuleStrings, HoldTheActionCaptions) {
  EXPECT_EQ(LoadResString(kActionCaptionIds.front()), u"Activate");
  EXPECT_EQ(LoadResString(65177), u"Add all values");
  EXPECT_THROW(LoadResString(1), com::Exception);
}

}  // namespace
}  // namespace pelmora
