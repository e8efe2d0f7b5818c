/*
 * Tests how a SELECT element is filled from a recorded value. Each ListCase builds a form with one
 * list, calls FillSelectElement with a value kind, the value and the alternatives, and compares
 * the result and the selection, written as one 0 or 1 per option. The plain kind matches the value
 * directly. The keyword kind tries the direct match before ranking its alternatives, and the
 * synonym kind matches its alternatives. The last tests cover SetOptionSelected and
 * ClearSelectElement.
 */
#include <gtest/gtest.h>

#include "FormPage.h"
#include "bho/SelectFilling.h"
#include "platform/dom/EventHandler.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using pelmora::test::TCallCounter;
using pelmora::test::TFormPage;

// A one-character string of the substitution mark; the synonym cases put it on both sides of a
// word.
const std::u16string kMark(1, kSubstitutionMark);

struct ListCase {
  const char* what;
  const char* list;  // the SELECT element's attributes and options
  std::int32_t kind;
  std::u16string value;
  std::vector<std::u16string> alternatives;
  bool result;
  // One '0' or '1' per option, in order. A single list with nothing chosen shows its first option
  // as selected.
  const char* selection;
};

class ListFilling : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListFilling, SelectsTheMatchingOptions) {
  const ListCase& c = GetParam();
  // c.list supplies the attributes, the closing > of the select tag and the options.
  TFormPage page(std::string("<form><select id=s ") + c.list + "</select></form>");
  TLexicon lexicon;
  EXPECT_EQ(FillSelectElement(page.Select(u"s"), c.kind, c.value, c.alternatives, lexicon),
            c.result)
      << c.what;
  EXPECT_EQ(page.Selection(u"s"), c.selection) << c.what;
}

// The value is compared with both option text and option value, ignoring case, surrounding quotes
// and repeated spaces. For a multiple list, a plain value is split at commas and each part is
// selected; a missing part makes the call false without undoing the others.
INSTANTIATE_TEST_SUITE_P(
    Direct, ListFilling,
    ::testing::Values(ListCase{"text, whatever the case and spacing",
                               "><option>Boston<option>  New   YORK ",
                               vkPlain,
                               u"\" new york\"",
                               {},
                               true,
                               "01"},
                      ListCase{"the option's value",
                               "><option value=NY>New York<option value=BO>Boston",
                               vkPlain,
                               u"bo",
                               {},
                               true,
                               "01"},
                      ListCase{"several values of a multiple list",
                               "multiple><option>a<option>b<option>c",
                               vkPlain,
                               u"a,c",
                               {},
                               true,
                               "101"},
                      ListCase{"one value of two missing: false, the other stays selected",
                               "multiple><option>a<option>b",
                               vkPlain,
                               u"a,zzz",
                               {},
                               false,
                               "10"},
                      ListCase{"an empty plain value clears a multiple list and succeeds",
                               "multiple><option selected>a<option selected>b",
                               vkPlain,
                               u"",
                               {},
                               true,
                               "00"},
                      ListCase{"a keyword value is one value, commas included",
                               "><option>x<option>a,b",
                               vkKeywords,
                               u"a,b",
                               {u"x"},
                               true,
                               "01"},
                      ListCase{"any other kind tries the direct match only",
                               "><option>x<option>y",
                               7,
                               u"zzz",
                               {u"y"},
                               false,
                               "10"},
                      ListCase{"a plain kind never goes on to the alternatives",
                               "><option>x<option>y",
                               vkPlain,
                               u"zzz",
                               {u"y"},
                               false,
                               "10"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Options are ranked as BestKeywordOption ranks them, so New York City holds both keywords and
// wins over New Mexico. A failed search leaves the first option selected, while a multiple list
// takes every option that holds any keyword.
INSTANTIATE_TEST_SUITE_P(
    ByKeywords, ListFilling,
    ::testing::Values(ListCase{"both keywords beat one",
                               "><option>choose<option>New Mexico<option>New York City",
                               vkKeywords,
                               u"",
                               {u"new", u"york"},
                               true,
                               "001"},
                      ListCase{"a keyword inside a word does not count",
                               "><option>choose<option>Newark",
                               vkKeywords,
                               u"",
                               {u"new"},
                               false,
                               "10"},
                      ListCase{"no alternatives: false",
                               "><option>choose<option>new",
                               vkKeywords,
                               u"zzz",
                               {},
                               false,
                               "10"},
                      ListCase{"a multiple list takes every option holding a keyword",
                               "multiple><option>red wine<option>white wine<option>beer",
                               vkKeywords,
                               u"",
                               {u"wine"},
                               true,
                               "110"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Unlike a failed keyword search, a failed synonym search leaves no option selected. A multiple
// list takes every option that matches a variant.
INSTANTIATE_TEST_SUITE_P(
    BySynonyms, ListFilling,
    ::testing::Values(
        ListCase{"a substitution's form matches the option",
                 "><option>none<option>Plug-ins<option>Add-ons",
                 vkSynonyms,
                 u"",
                 {kMark + u"plugins" + kMark},
                 true,
                 "010"},
        ListCase{"stop words and case do not matter",
                 "><option>none<option>Rock AND Roll",
                 vkSynonyms,
                 u"",
                 {u"rock roll"},
                 true,
                 "01"},
        ListCase{
            "no variant matches", "><option>none<option>x", vkSynonyms, u"", {u"y"}, false, "00"},
        ListCase{"a multiple list takes the option of every variant",
                 "multiple><option>plugins<option>x<option>plug in s",
                 vkSynonyms,
                 u"",
                 {kMark + u"plugins" + kMark},
                 true,
                 "101"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The counters replace the page's handlers, so their counts show which handlers the fill ran.
// ownClick holds the onclick value to compare with afterwards.
TEST(ListFilling, ASingleListRunsItsChangeHandlerOnceForTheChosenOption) {
  TFormPage page("<form><select id=s><option>a<option>b<option>c</select></form>");
  TCallCounter changes, clicks;
  changes.InstallOn(page.Element(u"s"), u"onchange");
  clicks.InstallOn(page.Element(u"s"), u"onclick");
  com::Variant ownClick = page.Element(u"s")->EventHandler(u"onclick");
  TLexicon lexicon;
  // Option a, selected by default, loses its selection and c gains it, yet the change handler is
  // counted once.
  EXPECT_TRUE(FillSelectElement(page.Select(u"s"), vkPlain, u"c", {}, lexicon));
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(clicks.count, 0);  // the change handler ran in its place...
  EXPECT_EQ(page.Element(u"s")->EventHandler(u"onclick"), ownClick);  // ...and it is back
  EXPECT_EQ(page.Selection(u"s"), "001");
}

TEST(SetOptionSelected, KeepsTheWantedOptionWhateverTheHandlerDid) {
  TFormPage page("<form><select id=s><option>a<option>b</select></form>");
  auto select = page.Select(u"s");
  // The options come back in document order, so index 0 is a and index 1 is b.
  auto options = ListOptions(select);
  auto optionA = options.at(0);
  auto optionB = options.at(1);
  page.Element(u"s")->SetEventHandler(
      u"onchange", com::Variant(dom::MakeEventHandler([&] {
        optionA->SetSelected(true);  // a page script that picks another option
        return true;
      })));
  // Asks for option b with firing on. The onchange script selects a, yet the call leaves b
  // selected afterwards.
  SetOptionSelected(select, optionB, true, true);
  EXPECT_EQ(page.Selection(u"s"), "01");
  // Without fire, and for an option already in the wanted state, no handler runs.
  TCallCounter changes;
  changes.InstallOn(page.Element(u"s"), u"onchange");
  SetOptionSelected(select, optionA, true, false);
  SetOptionSelected(select, optionA, true, true);
  EXPECT_EQ(changes.count, 0);
}

TEST(ClearSelectElement, DeselectsEveryOption) {
  TFormPage page(
      "<form><select id=s multiple><option selected>a<option selected>b</select></form>");
  // The list's value is empty afterwards, as no option remains selected.
  ClearSelectElement(page.Select(u"s"));
  EXPECT_EQ(page.Selection(u"s"), "00");
  EXPECT_EQ(page.Select(u"s")->Value(), u"");
}

}  // namespace
