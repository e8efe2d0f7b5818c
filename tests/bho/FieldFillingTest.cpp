/*
 * Parameterized tests of filling one element at a time. Checkboxes change by a click only when
 * their state must change, and radios are only ever checked. Text inputs honour maxlength and fall
 * back to the first alternative when the value is empty. Inputs that take no text are refused.
 * Textareas choose between value and alternative by value kind, and FillElement dispatches on the
 * element's tag.
 */
#include <gtest/gtest.h>

#include "FormPage.h"
#include "bho/FieldFilling.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using pelmora::test::TCallCounter;
using pelmora::test::TFormPage;

// markup adds attributes to the checkbox, value is the text filled in, checkedAfter is the
// expected state, and clicks is the expected number of onclick calls.
struct CheckCase {
  const char* markup;
  const char16_t* value;
  bool checkedAfter;
  int clicks;
};

class CheckBoxFilling : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckBoxFilling, ClicksOnlyWhenTheStateDiffers) {
  TFormPage page(std::string("<form><input id=c type=checkbox ") + GetParam().markup + "></form>");
  TCallCounter clicks;
  // Counting onclick calls shows that a change is made by a click, which fires the page's own
  // handlers.
  clicks.InstallOn(page.Element(u"c"), u"onclick");
  EXPECT_TRUE(FillInputElement(page.Input(u"c"), vkPlain, GetParam().value, {}));
  EXPECT_EQ(page.Input(u"c")->Checked(), GetParam().checkedAfter);
  EXPECT_EQ(clicks.count, GetParam().clicks);
}

// The cases: checked plus "false" clicks once to uncheck, and unchecked plus "false" does nothing.
// Unchecked plus "true" clicks once, checked plus "true" does nothing, and any other text such as
// "True" counts as false.
INSTANTIATE_TEST_SUITE_P(Cases, CheckBoxFilling,
                         ::testing::Values(CheckCase{"checked", u"false", false, 1},
                                           CheckCase{"", u"false", false, 0},
                                           CheckCase{"", u"True", false, 0},  // exact "true" only
                                           CheckCase{"", u"true", true, 1},
                                           CheckCase{"checked", u"true", true, 0}));

TEST(RadioFilling, IsCheckedByAClickAndNeverUnchecked) {
  TFormPage page(
      "<form><input id=a type=radio name=g checked><input id=b type=radio name=g></form>");
  TCallCounter clicks;
  clicks.InstallOn(page.Element(u"a"), u"onclick");
  // Filling "false" into a checked radio still reports success, but it neither clicks nor
  // unchecks.
  EXPECT_TRUE(FillInputElement(page.Input(u"a"), vkPlain, u"false", {}));
  EXPECT_TRUE(page.Input(u"a")->Checked());
  EXPECT_EQ(clicks.count, 0);

  EXPECT_TRUE(FillInputElement(page.Input(u"b"), vkPlain, u"true", {}));
  EXPECT_TRUE(page.Input(u"b")->Checked());
  EXPECT_FALSE(page.Input(u"a")->Checked());  // the group follows the click
}

struct TextCase {
  const char* markup;
  std::u16string value;
  std::vector<std::u16string> alternatives;
  std::u16string expected;
};

class TextFilling : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFilling, PutsTheText) {
  TFormPage page(std::string("<form><input id=t ") + GetParam().markup + " value=old></form>");
  EXPECT_TRUE(
      FillInputElement(page.Input(u"t"), vkPlain, GetParam().value, GetParam().alternatives));
  EXPECT_EQ(page.Input(u"t")->Value(), GetParam().expected);
}

// maxlength=5 cuts "abcdefgh" to "abcde". An empty value takes the first of the alternatives. A
// non-empty value wins over any alternative, and an empty value with no alternatives leaves the
// field empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFilling,
    ::testing::Values(TextCase{"type=text maxlength=5", u"abcdefgh", {}, u"abcde"},
                      TextCase{"type=password", u"", {u"first", u"second"}, u"first"},
                      TextCase{"type=text", u"", {}, u""},
                      TextCase{"type=text", u"given", {u"alternative"}, u"given"},
                      // a character outside the BMP is not cut in half
                      TextCase{"maxlength=2", u"a\U0001F600", {}, u"a"},
                      // today's text-like types take text as "text" does
                      TextCase{"type=email", u"a@b.example", {}, u"a@b.example"},
                      TextCase{"type=search", u"shoes", {}, u"shoes"},
                      TextCase{"type=tel", u"+1 555 0100", {}, u"+1 555 0100"},
                      TextCase{"type=url", u"http://x.example/", {}, u"http://x.example/"}));

// Each of these types returns false and keeps its value. The value check is skipped for file
// inputs only.
TEST(InputFilling, LeavesInputsThatTakeNoTextAlone) {
  for (const char* type : {"hidden", "number", "date", "file", "submit", "button", "image"}) {
    TFormPage page(std::string("<form><input id=t type=") + type + " value=kept></form>");
    EXPECT_FALSE(FillInputElement(page.Input(u"t"), vkPlain, u"12", {u"13"})) << type;
    if (std::string(type) != "file") {
      EXPECT_EQ(page.Input(u"t")->Value(), u"kept") << type;
    }
  }
}

// With the plain kind the value is used even when an alternative exists. Keywords and synonyms
// take the first alternative, or an empty text when there is none. Kind 7 counts as plain.
TEST(TextAreaFilling, TakesTheFirstAlternativeForKeywordsAndSynonyms) {
  struct Case {
    std::int32_t kind;
    std::vector<std::u16string> alternatives;
    std::u16string expected;
  };
  for (const Case& c : {Case{vkPlain, {u"alt"}, u"value"}, Case{vkKeywords, {u"alt", u"b"}, u"alt"},
                        Case{vkSynonyms, {u"alt"}, u"alt"}, Case{vkKeywords, {}, u""},
                        Case{0x104, {u"alt"}, u"alt"},  // kinds compare on their low byte
                        Case{7, {u"alt"}, u"value"}}) {
    TFormPage page("<form><textarea id=t>old</textarea></form>");
    EXPECT_TRUE(FillTextAreaElement(page.TextArea(u"t"), c.kind, u"value", c.alternatives));
    EXPECT_EQ(page.TextArea(u"t")->Value(), c.expected) << c.kind;
  }
}

// Input, textarea and select are filled, while a button or a div returns false. The select picks
// option "y" for the value "Y", and the selection string has one flag per option.
TEST(ElementFilling, DispatchesOnTheTag) {
  TFormPage page(
      "<form><input id=i><textarea id=t></textarea><select id=s><option>x<option>y</select>"
      "<button id=b>go</button></form><div id=d></div>");
  TLexicon lexicon;
  EXPECT_TRUE(FillElement(page.Element(u"i"), vkPlain, u"one", {}, lexicon));
  EXPECT_TRUE(FillElement(page.Element(u"t"), vkPlain, u"two", {}, lexicon));
  EXPECT_TRUE(FillElement(page.Element(u"s"), vkPlain, u"Y", {}, lexicon));
  EXPECT_FALSE(FillElement(page.Element(u"b"), vkPlain, u"x", {}, lexicon));
  EXPECT_FALSE(FillElement(page.Element(u"d"), vkPlain, u"x", {}, lexicon));
  EXPECT_EQ(page.Input(u"i")->Value(), u"one");
  EXPECT_EQ(page.TextArea(u"t")->Value(), u"two");
  EXPECT_EQ(page.Selection(u"s"), "01");
}

}  // namespace
