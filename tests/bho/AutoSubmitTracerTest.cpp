/*
 * Checks how TAutoSubmitTracer keeps a chain of automatic actions, each one made of page, target,
 * field signature and kind, and refuses one that is already in the chain. NoteNavigation uses the
 * last action's kind and target to decide whether a navigation keeps the chain going. An ended
 * chain keeps its items, and still refuses them, until a different action replaces them; Clear
 * forgets them all. Refresh actions are accepted even when repeated.
 */
#include <gtest/gtest.h>

#include "bho/AutoSubmitTracer.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;

// The page the actions start from and the address they lead to, shared by the tests below.
const WideString kPage = u"http://shop.example/cart";
const WideString kTarget = u"http://shop.example/pay";

TEST(AutoSubmitTracer, RefusesTheSameSubmitTwiceInOneChain) {
  TAutoSubmitTracer tracer;
  EXPECT_TRUE(tracer.AddAction(kPage, kTarget, u"0,card,input,text,,42", akSubmitOther));
  tracer.NoteNavigation(kTarget);
  EXPECT_TRUE(tracer.ChainActive());
  // Navigating to the target keeps the chain active, so the identical action is refused.
  EXPECT_FALSE(tracer.AddAction(kPage, kTarget, u"0,card,input,text,,42", akSubmitOther));
  // one field value changed: another action
  EXPECT_TRUE(tracer.AddAction(kPage, kTarget, u"0,card,input,text,,43", akSubmitOther));
  // The refused action is not stored; only the first action and the changed one are kept.
  EXPECT_EQ(tracer.Items().size(), 2u);
}

TEST(AutoSubmitTracer, EachPartOfAnActionTellsItApart) {
  struct Case {
    WideString page, target, signature;
    std::uint8_t kind;
  };
  // Each case differs from the stored action in exactly one part: page, target, signature (s
  // against S, so case counts) or kind. Each one must be accepted.
  for (const Case& other :
       {Case{u"http://other/", kTarget, u"s", akSubmitGet},
        Case{kPage, u"http://other/", u"s", akSubmitGet}, Case{kPage, kTarget, u"S", akSubmitGet},
        Case{kPage, kTarget, u"s", akSubmitOther}}) {
    TAutoSubmitTracer tracer;
    ASSERT_TRUE(tracer.AddAction(kPage, kTarget, u"s", akSubmitGet));
    EXPECT_TRUE(tracer.AddAction(other.page, other.target, other.signature, other.kind));
  }
}

TEST(AutoSubmitTracer, AnEndedChainsItemsCountUntilTheNextActionReplacesThem) {
  TAutoSubmitTracer tracer;
  ASSERT_TRUE(tracer.AddAction(kPage, kTarget, u"a", akSubmitGet));
  // Navigating anywhere other than the target ends the chain.
  tracer.NoteNavigation(u"http://elsewhere.example/");
  EXPECT_FALSE(tracer.ChainActive());
  EXPECT_EQ(tracer.Items().size(), 1u);  // kept after the chain ended
  // the same action is still refused before any other is entered
  EXPECT_FALSE(tracer.AddAction(kPage, kTarget, u"a", akSubmitGet));
  // another action starts a new chain and drops the old items
  EXPECT_TRUE(tracer.AddAction(kPage, kTarget, u"b", akSubmitGet));
  ASSERT_EQ(tracer.Items().size(), 1u);
  EXPECT_EQ(tracer.Items()[0].Signature, u"b");
  // Once the items were replaced, a is unknown again and is accepted.
  EXPECT_TRUE(tracer.AddAction(kPage, kTarget, u"a", akSubmitGet));
}

// One row: the kind and target of the only action, the address then navigated to, and whether the
// chain should still be active.
struct NavigationCase {
  const char* what;
  std::uint8_t lastKind;
  WideString target;
  WideString navigation;
  bool continues;
};

class TracerNavigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(TracerNavigation, DecidesWhetherTheChainGoesOn) {
  const NavigationCase& c = GetParam();
  TAutoSubmitTracer tracer;
  ASSERT_TRUE(tracer.AddAction(kPage, c.target, u"sig", c.lastKind));
  tracer.NoteNavigation(c.navigation);
  EXPECT_EQ(tracer.ChainActive(), c.continues) << c.what;
}

// Form submits accept the target followed by a query or by a slash and a query. Replayed clicks
// and refreshes need the exact target, and a mail link ends the chain even on its own target.
// gtest names allow only letters, digits and underscores, so rows are named by index and what is
// printed on failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, TracerNavigation,
    testing::Values(
        NavigationCase{"get form to its target with the query", akSubmitGet, kTarget,
                       kTarget + u"?q=1&r=2", true},
        NavigationCase{"post form to its target, slash before the query", akSubmitOther, kTarget,
                       kTarget + u"/?x=1", true},
        NavigationCase{"form elsewhere", akSubmitGet, kTarget, u"http://shop.example/other", false},
        NavigationCase{"replayed click to its target", akReplayClick, kTarget, kTarget, true},
        NavigationCase{"replayed click, query added", akReplayClick, kTarget, kTarget + u"?q=1",
                       false},
        NavigationCase{"refresh to its target", akRefresh, kTarget, kTarget, true},
        NavigationCase{"refresh elsewhere", akRefresh, kTarget, kPage, false},
        NavigationCase{"mail never continues", akMailLink, kTarget, kTarget, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Three refreshes with the same empty signature are each accepted and each stored.
TEST(AutoSubmitTracer, RefreshActionsAreNeverRefusedButJoinTheChain) {
  TAutoSubmitTracer tracer;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tracer.AddAction(kPage, kTarget, u"", akRefresh));
  EXPECT_EQ(tracer.Items().size(), 3u);
  tracer.NoteNavigation(kTarget);
  EXPECT_TRUE(tracer.ChainActive());
}

TEST(AutoSubmitTracer, NavigationWithoutAChainChangesNothing) {
  TAutoSubmitTracer tracer;
  // A navigation with no action before it does not start a chain.
  tracer.NoteNavigation(kTarget);
  EXPECT_FALSE(tracer.ChainActive());
  ASSERT_TRUE(tracer.AddAction(kPage, kTarget, u"a", akSubmitGet));
  // Clear empties the items, so the same action is accepted again afterwards.
  tracer.Clear();
  EXPECT_TRUE(tracer.Items().empty());
  EXPECT_TRUE(tracer.AddAction(kPage, kTarget, u"a", akSubmitGet));  // forgotten
}

}  // namespace
