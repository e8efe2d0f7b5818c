/*
 * Tests TFormItem, which is attached to one form and fills it from a profile through a filling
 * agent or from a set of stored cards. The tests cover skipping non-empty fields, binding marks,
 * locked-manager prompts, fields nobody sees, frames of another origin and clearing.
 * TFakeFillingAgent answers look-ups from a map keyed by tag, type and name. It counts look-ups
 * and prompts and records the page named in each look-up.
 */
#include <gtest/gtest.h>

#include "FakeFillingAgent.h"
#include "FormPage.h"
#include "bho/ElementChangingTracker.h"
#include "bho/FormItem.h"
#include "platform/com/WideText.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using pelmora::test::TFakeFillingAgent;
using pelmora::test::TFormPage;

// mail holds only spaces and name holds a value. Country starts on Fiji, while title has no
// selected option, so its first option shows.
const char* const kProfileForm =
    "<form><input id=mail type=email name=mail value='   '>"
    "<input id=name name=name value=Kept>"
    "<input id=hidden type=hidden name=hidden value=h>"
    "<select id=country name=country><option>none<option selected>Fiji<option>Peru</select>"
    "<select id=title name=title><option>Mr<option>Ms</select>"
    "<textarea id=note name=note></textarea></form>";

// The form is attached in the constructor, before any fill. Each agent entry gives a profile field
// name, a value, a value kind and a last string. The title entry has an empty value, the keyword
// kind and "ms" in that last slot, and the list ends with Ms chosen.
class FillFromProfile : public ::testing::Test {
 protected:
  FillFromProfile() : page(kProfileForm) {
    item.AttachForm(page.Form());
    agent.values[{u"input", u"email", u"mail"}] = {u"E-mail", u"ann@example.org", vkPlain, u""};
    agent.values[{u"input", u"text", u"name"}] = {u"Name", u"Ann", vkPlain, u""};
    agent.values[{u"input", u"hidden", u"hidden"}] = {u"Hidden", u"written", vkPlain, u""};
    agent.values[{u"select", u"", u"country"}] = {u"Country", u"Peru", vkPlain, u""};
    agent.values[{u"select", u"", u"title"}] = {u"Title", u"", vkKeywords, u"ms"};
    agent.values[{u"textarea", u"", u"note"}] = {u"", u"hello", vkPlain, u""};
  }

  TFormPage page;
  TFormItem item;
  TFakeFillingAgent agent;
};

// The third argument asks for empty fields only and the fourth allows a login prompt. The hidden
// input is not written even though the agent has a value for it, and Peru is picked from the list.
// The note is filled but not bound, because its profile field name is empty.
TEST_F(FillFromProfile, FillsEveryFieldAndBindsThoseWithAProfileField) {
  item.FillFromProfile(agent, u"", false, true);
  EXPECT_EQ(page.Input(u"mail")->Value(), u"ann@example.org");  // an e-mail field takes text
  EXPECT_EQ(page.Input(u"name")->Value(), u"Ann");
  EXPECT_EQ(page.Input(u"hidden")->Value(), u"h");
  EXPECT_EQ(page.Selection(u"country"), "001");
  EXPECT_EQ(page.Selection(u"title"), "01");
  EXPECT_EQ(page.TextArea(u"note")->Value(), u"hello");
  EXPECT_EQ(page.Element(u"mail")->Title(), u"bind with <E-mail>");
  EXPECT_EQ(page.Element(u"country")->Title(), u"bind with <Country>");
  EXPECT_EQ(page.Element(u"note")->Title(), u"");  // no profile field came back
}

// A value of only spaces counts as empty, and so does a list still showing the page's default
// choice (Fiji). So mail and country are filled while name is kept.
TEST_F(FillFromProfile, OnlyEmptyFillsBlankFieldsAndListsShowingTheirDefault) {
  TFormPage chosen(kProfileForm);
  item.FillFromProfile(agent, u"", true, true);
  EXPECT_EQ(page.Input(u"mail")->Value(), u"ann@example.org");  // only spaces counts as empty
  EXPECT_EQ(page.Input(u"name")->Value(), u"Kept");
  EXPECT_EQ(page.Selection(u"country"), "001");  // still the page's default choice

  // A list whose choice is the user's own is left alone.
  TFormItem other;
  other.AttachForm(chosen.Form());
  chosen.ChooseOption(u"country", 0);
  other.FillFromProfile(agent, u"", true, true);
  EXPECT_EQ(chosen.Selection(u"country"), "100");
}

// Values are still written, only the binding marks are left out.
TEST_F(FillFromProfile, WithoutAutoBindNothingIsMarked) {
  agent.autoBind = false;
  item.FillFromProfile(agent, u"", false, true);
  EXPECT_EQ(page.Input(u"name")->Value(), u"Ann");
  EXPECT_EQ(page.Element(u"name")->Title(), u"");
}

// With the prompt answered in the agent's default way, one prompt unlocks the manager and the fill
// goes ahead.
TEST_F(FillFromProfile, ALockedManagerIsUnlockedThroughTheLoginPrompt) {
  agent.locked = true;
  item.FillFromProfile(agent, u"", false, true);
  EXPECT_EQ(agent.prompts, 1);
  EXPECT_EQ(page.Input(u"name")->Value(), u"Ann");
}

// A locked manager: the fill the user asked for prompts once; the
// automatic one asks nothing; declined or not asked, only the probe was
// sent and nothing is filled.
TEST_F(FillFromProfile, ALockedManagerIsAskedForOnlyWhenTheUserAsked) {
  struct Case {
    bool askLogin;
    int prompts;
  } cases[] = {{true, 1}, {false, 0}};
  // The shared agent is reset on each pass. The fill returns false and the name keeps its page
  // value either way.
  for (const Case& c : cases) {
    TFormPage fresh(kProfileForm);
    TFormItem form;
    form.AttachForm(fresh.Form());
    agent.locked = true;
    agent.promptAnswer = false;
    agent.prompts = agent.lookups = 0;
    EXPECT_FALSE(form.FillFromProfile(agent, u"", false, c.askLogin));
    EXPECT_EQ(agent.prompts, c.prompts);
    EXPECT_EQ(agent.lookups, 1);  // the probe only
    EXPECT_EQ(fresh.Input(u"name")->Value(), u"Kept");
  }
}

// Stored fields are matched by name, tag and type from any card, and the card position is ignored:
// city is 7 in its card. Card 0's city has the wrong type and is skipped, and the hidden input is
// never written. The last argument limits the fill to empty fields.
TEST(FillFromStoredFields, FillsFieldsOfTheSameNameTagAndTypeFromAnyCard) {
  TFormPage page(
      "<form><input id=city name=city><input id=zip name=zip value=9>"
      "<input id=h type=hidden name=h value=page><input id=s type=submit name=s value=Go>"
      "<select id=size name=size><option>S<option>M</select></form>");
  TFormItem item;
  item.AttachForm(page.Form());
  TTransitFormSet set;
  set.Cards.resize(2);
  set.Cards[0].Fields = {{5, u"city", u"input", u"email", u"", u"wrong type", vkPlain, u""},
                         {2, u"h", u"input", u"hidden", u"", u"stored", vkPlain, u""}};
  set.Cards[1].Fields = {{7, u"city", u"input", u"text", u"City", u"Oslo", vkPlain, u""},
                         {0, u"zip", u"input", u"text", u"", u"0150", vkPlain, u""},
                         {1, u"size", u"select", u"", u"", u"m", vkPlain, u""},
                         {3, u"s", u"input", u"submit", u"", u"Go", vkPlain, u""}};
  TFakeFillingAgent agent;
  item.FillFromStoredFields(agent, set, true);
  EXPECT_EQ(page.Input(u"city")->Value(), u"Oslo");
  EXPECT_EQ(page.Element(u"city")->Title(), u"bind with <City>");
  EXPECT_EQ(page.Input(u"zip")->Value(), u"9");  // not empty
  EXPECT_EQ(page.Input(u"h")->Value(), u"page");
  // Under the empty-only rule the list is skipped, because a list always has some choice.
  EXPECT_EQ(page.Selection(u"size"), "10");  // a list's value is never empty
  // Without that rule zip is overwritten and "m" picks the option M.
  item.FillFromStoredFields(agent, set, false);
  EXPECT_EQ(page.Input(u"zip")->Value(), u"0150");
  EXPECT_EQ(page.Selection(u"size"), "01");
}

// Profile values and other cards' values go only where a person sees them.
TEST(FillOnlyVisible, ProfileAndStoredFieldsSkipFieldsNobodySees) {
  // The four other fields are hidden by display:none, a hidden ancestor, an off-screen stylesheet
  // rule and a zero-size transparent style.
  const char* markup =
      "<style>.aside { position: absolute; left: -9999px }</style>"
      "<form><input id=first name=first><input id=phone name=phone style='display:none'>"
      "<div hidden><input id=city name=city></div><input id=street name=street class=aside>"
      "<input id=company name=company style='opacity:0;width:0;height:0'></form>";
  std::vector<std::u16string> names = {u"first", u"phone", u"city", u"street", u"company"};
  TFakeFillingAgent agent;
  TTransitFormSet set;
  set.Cards.resize(1);
  for (const auto& name : names) {
    agent.values[{u"input", u"text", name}] = {u"", u"profile " + name, vkPlain, u""};
    set.Cards[0].Fields.push_back({0, name, u"input", u"text", u"", u"stored " + name, vkPlain, u""});
  }
  for (bool fromProfile : {true, false}) {
    TFormPage page(markup);
    TFormItem item;
    item.AttachForm(page.Form());
    if (fromProfile)
      item.FillFromProfile(agent, u"", false, true);
    else
      item.FillFromStoredFields(agent, set, false);
    std::u16string from = fromProfile ? u"profile " : u"stored ";
    EXPECT_EQ(page.Input(u"first")->Value(), from + u"first");
    for (const auto& name : names) {
      if (name != u"first") {
        EXPECT_EQ(page.Input(name)->Value(), u"") << com::ToUtf8(name);
      }
    }
  }
  // Two look-ups across both passes means the stored pass adds none, and the hidden fields cost no
  // look-up.
  EXPECT_EQ(agent.lookups, 2);  // the probe and the one visible field
}

// A frame of another origin the user agreed to fill: the look-ups name no
// page (so the manager answers nothing bound on a site) and no password
// field is filled.
TEST(ForeignFrameFill, GetsNoPasswordAndNamesNoPage) {
  TFormPage page("<form><input id=mail type=email name=mail><input id=pw type=password name=pw>"
                 "</form>");
  TFormItem item;
  item.AttachForm(page.Form());
  TFakeFillingAgent agent;
  agent.values[{u"input", u"email", u"mail"}] = {u"E-mail", u"ann@example.org", vkPlain, u""};
  agent.values[{u"input", u"password", u"pw"}] = {u"Password", u"s3cret", vkPlain, u""};
  // The fifth argument gives the reach; the second call uses the default. askedPages holds one
  // entry per look-up, and here each is empty.
  item.FillFromProfile(agent, u"", false, true, TProfileReach::ForeignFrame);
  EXPECT_EQ(page.Input(u"mail")->Value(), u"ann@example.org");
  EXPECT_EQ(page.Input(u"pw")->Value(), u"");
  EXPECT_EQ(agent.askedPages, (std::vector<std::u16string>{u"", u""}));  // probe and mail

  item.FillFromProfile(agent, u"", false, true);  // the page's own origin names its page
  EXPECT_EQ(page.Input(u"pw")->Value(), u"s3cret");
  EXPECT_EQ(agent.askedPages.back(), agent.PageUrl());
}

// Clearing empties text-like inputs and textareas, unchecks checkboxes and radios and deselects
// every list option. Hidden, submit, number and file inputs are untouched, and the binding mark on
// t is removed as well.
TEST(ClearFields, EmptiesTextChecksAndListsAndLeavesOtherInputsAlone) {
  TFormPage page(
      "<form><input id=t name=t value=x><input id=e type=email value=a@b.example>"
      "<input id=c type=checkbox checked><input id=r type=radio checked>"
      "<input id=h type=hidden value=h><input id=s type=submit value=Go>"
      "<input id=n type=number value=4><input id=f type=file>"
      "<select id=l multiple><option selected>a<option selected>b</select>"
      "<textarea id=a>text</textarea></form>");
  TFormItem item;
  item.AttachForm(page.Form());
  // The mark is tracked by the item's own change tracker, the one that ClearFields works with.
  MarkFieldBinding(page.Element(u"t"), u"Name", &item.ChangeTracker());
  item.ClearFields();
  EXPECT_EQ(page.Input(u"t")->Value(), u"");
  EXPECT_EQ(page.Input(u"e")->Value(), u"");
  EXPECT_FALSE(page.Input(u"c")->Checked());
  EXPECT_FALSE(page.Input(u"r")->Checked());
  EXPECT_EQ(page.Input(u"h")->Value(), u"h");
  EXPECT_EQ(page.Input(u"s")->Value(), u"Go");
  EXPECT_EQ(page.Input(u"n")->Value(), u"4");
  EXPECT_EQ(page.Selection(u"l"), "00");
  EXPECT_EQ(page.TextArea(u"a")->Value(), u"");
  EXPECT_EQ(page.Element(u"t")->Title(), u"");
}

}  // namespace
