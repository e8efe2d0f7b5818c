/*
 * Tests of the form item and the page form set, which hold the forms of a loaded test page. Each
 * case builds a TFormPage from markup, attaches an item to one of its forms, and drives it through
 * the page: pressing controls, firing submit, building cards and applying them back. Items made by
 * a set share one active item among them, so the activity checks use items made by a set. The
 * method, id and card checks use stand-alone items.
 */
#include <gtest/gtest.h>

#include "FakeFillingAgent.h"
#include "FormPage.h"
#include "bho/ElementChangingTracker.h"
#include "bho/FormItem.h"
#include "bho/PageFormSet.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using pelmora::test::TFakeFillingAgent;
using pelmora::test::TFormPage;

// An item with no form attached reads "click". An attached form's method attribute is read
// lower-cased, and a form without one reads "get".
TEST(FormItem, MethodIsReadLowerCaseWithGetForNone) {
  TFormItem never;
  EXPECT_EQ(never.Method(), u"click");
  for (auto [markup, method] :
       {std::pair{"<form method=POST>", u"post"}, std::pair{"<form>", u"get"}}) {
    TFormPage page(std::string(markup) + "</form>");
    TFormItem item;
    item.AttachForm(page.Form());
    EXPECT_EQ(item.Method(), method);
  }
}

TEST(FormItem, RemembersTheControlPressedToSubmit) {
  struct Case {
    const char* control;
    bool remembered;
  };
  // The image, submit and button inputs and a button with no type are remembered once pressed; a
  // button of type button and a plain text input are not.
  for (const Case& c :
       {Case{"<input id=x type=image src=go.png>", true}, Case{"<input id=x type=submit>", true},
        Case{"<input id=x type=button>", true}, Case{"<button id=x>go</button>", true},
        Case{"<button id=x type=button>go</button>", false}, Case{"<input id=x>", false}}) {
    // The form's onsubmit returns false, so the press does not navigate away and the form is still
    // there to be checked.
    TFormPage page(std::string("<form onsubmit='return false'>") + c.control + "</form>");
    TFormItem item;
    item.AttachForm(page.Form());
    page.Press(u"x");
    EXPECT_EQ(com::SameObject(item.GetSubmitElement(), page.Element(u"x")), c.remembered)
        << c.control;
  }
}

// Activating one item of a set deactivates the other, and the item that lost its activity forgets
// the control it remembered.
TEST(FormItem, OneActiveItemPerSetAndAnInactiveOneForgetsItsSubmitControl) {
  TFormPage page("<form><input id=s1 type=submit></form><form><input id=s2 type=submit></form>");
  TPageFormSet set;
  TFormItem& first = set.Add();
  TFormItem& second = set.Add();
  first.AttachForm(page.Form(0));
  second.AttachForm(page.Form(1));
  page.Press(u"s1");  // submits the first form: it becomes active
  EXPECT_TRUE(first.Active());
  ASSERT_TRUE(first.GetSubmitElement());
  second.SetActive(true);
  EXPECT_FALSE(first.Active());
  EXPECT_FALSE(first.GetSubmitElement());
  EXPECT_TRUE(second.Active());
}

TEST(FormItem, SubmitEventActivatesTheItemAndTellsTheCallback) {
  TFormPage page("<form><input id=s type=submit></form>");
  TPageFormSet set;
  TFormItem& item = set.Add();
  item.AttachForm(page.Form());
  TFormItem* told = nullptr;
  // The callback runs with the item already active; after DetachEvents, a click on the submit
  // control no longer reaches it.
  item.SetOnSubmit([&](TFormItem& submitted) {
    told = &submitted;
    EXPECT_TRUE(submitted.Active());
  });
  page.Element(u"s")->Click();
  EXPECT_EQ(told, &item);
  item.DetachEvents();
  told = nullptr;
  page.Element(u"s")->Click();
  EXPECT_EQ(told, nullptr);
}

// The formsysid attribute gives the id only when it parses as a GUID. Bad, empty or missing text,
// and an item with no form, all give the zero GUID.
TEST(FormItem, SysIdIsTheGuidOfTheAttributeOrZero) {
  const char* guid = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
  struct Case {
    std::string attribute;
    com::Guid expected;
  };
  for (const Case& c :
       {Case{std::string("formsysid='") + guid + "'", *com::Guid::parse(guid)},
        Case{"formsysid='not a guid'", {}}, Case{"formsysid=''", {}}, Case{"", {}}}) {
    TFormPage page("<form " + c.attribute + "></form>");
    TFormItem item;
    item.AttachForm(page.Form());
    EXPECT_EQ(item.GetSysId(), c.expected) << c.attribute;
  }
  EXPECT_EQ(TFormItem().GetSysId(), com::Guid{});
}

// Only the parts named by the flags are written and the rest are emptied, as the stale charset
// shows, while the field list is filled on each call.
TEST(FormItem, BuildCardFillsThePartsTheFlagsName) {
  TFormPage page(
      "<form method=post><input name=q value=shoes><input type=submit id=go name=go></form>");
  TFormItem item;
  item.AttachForm(page.Form());
  item.SetActionUrl(u"http://shop.example/find");
  TTransitFormCard card;
  card.Charset = u"stale";
  item.BuildCard(card, cfUrl | cfMethod);
  EXPECT_EQ(card.Url, u"http://shop.example/find");
  EXPECT_EQ(card.Method, u"post");
  EXPECT_EQ(card.Charset, u"");
  EXPECT_EQ(card.Html, u"");
  EXPECT_FALSE(card.Active);
  // Both the text input and the named submit button count as fields. ClickedField stays -1 because
  // nothing was pressed.
  ASSERT_EQ(card.Fields.size(), 2u);
  EXPECT_EQ(card.Fields[0].Value, u"shoes");
  EXPECT_EQ(card.ClickedField, -1);

  // The second call names other flags, so it empties the URL that the first call wrote.
  item.BuildCard(card, cfCharset | cfHtml);
  EXPECT_EQ(card.Url, u"");
  EXPECT_FALSE(card.Charset.empty());
  EXPECT_NE(card.Html.find(u"shoes"), std::u16string::npos);
}

TEST(FormItem, ApplyCardKeepsTheResultAndTakesTheCardsActiveFlag) {
  TFormPage page("<form><input name=q></form>");
  TPageFormSet set;
  TFormItem& item = set.Add();
  item.AttachForm(page.Form());
  TFakeFillingAgent agent;
  TTransitFormCard card;
  card.Active = true;
  card.Fields.push_back({0, u"q", u"input", u"text", u"", u"shoes", vkPlain, u""});
  EXPECT_TRUE(item.ApplyCard(agent, card));
  EXPECT_TRUE(item.FilledCompletely());
  EXPECT_TRUE(item.Active());
  // A position of 3 points past the form's one field, so the apply fails and FilledCompletely
  // turns false.
  card.Fields[0].Position = 3;
  EXPECT_FALSE(item.ApplyCard(agent, card));
  EXPECT_FALSE(item.FilledCompletely());
}

// A set with one item marks that item's card active, though it was never submitted; once a second
// item joins, no card is active.
TEST(PageFormSet, TheOnlyFormOfAPageIsTheActiveCard) {
  TFormPage page("<form><input name=a></form><form><input name=b></form>");
  TPageFormSet set;
  set.Add().AttachForm(page.Form(0));
  TTransitFormSet transit;
  set.BuildTransitSet(transit, cfUrl | cfMethod);
  ASSERT_EQ(transit.Cards.size(), 1u);
  EXPECT_TRUE(transit.Cards[0].Active);  // though never submitted
  set.Add().AttachForm(page.Form(1));
  set.BuildTransitSet(transit, cfUrl | cfMethod);
  ASSERT_EQ(transit.Cards.size(), 2u);
  EXPECT_FALSE(transit.Cards[0].Active);
  EXPECT_FALSE(transit.Cards[1].Active);
}

}  // namespace
