/*
 * Checks how live form elements are turned into name, tag, type and value records, how a form's
 * fields are read with their positions, how attributes are read and written regardless of case,
 * and how a field is marked as bound. The fixture loads each page through TPageFixture and hands
 * back the element whose id is "x". Each test then calls the description, reading, attribute or
 * marking functions on that element and compares what comes back.
 */
#include <gtest/gtest.h>

#include "bho/ElementAttributes.h"
#include "bho/FieldBinding.h"
#include "bho/FieldDescription.h"
#include "bho/FormFields.h"
#include "support/PageFixture.h"

namespace pelmora::bho {
namespace {

using testing::TPageFixture;

class FieldDescriptionTest : public ::testing::Test {
 protected:
  // Each load replaces document_, so ById afterwards searches only the most recently loaded page.
  // A page loaded straight through page_ leaves document_ pointing at the old one.
  ComPtr<dom::IHTMLElement> Load(const std::string& html) {
    document_ = page_.LoadHtml(html);
    return page_.ById(document_, u"x");
  }
  ComPtr<dom::IHTMLElement> ById(const std::u16string& id) { return page_.ById(document_, id); }

  TPageFixture page_;
  ComPtr<dom::IHTMLDocument2> document_;
};

// The cases show these rules. A type is lowercased ("CheckBox" becomes "checkbox"). A checkbox or
// radio reports "true" or "false" for its checked state, not its value attribute. An input without
// a type reports "text". A textarea or select reports an empty type unless the select carries one.
// Selected option values are joined by commas, and a value containing a space is quoted. An option
// whose value is empty gives its trimmed text instead. A button gives an empty record.
TEST_F(FieldDescriptionTest, DescribesEachKindOfField) {
  struct Case {
    const char* markup;
    TFieldDescription expected;
  } cases[] = {
      {"<input id='x' type='CheckBox' name='c' value='yes' checked>",
       {u"c", u"input", u"checkbox", u"true"}},
      {"<input id='x' type='radio' name='r' value='yes'>", {u"r", u"input", u"radio", u"false"}},
      {"<input id='x' name='t' value='v'>", {u"t", u"input", u"text", u"v"}},
      {"<textarea id='x' name='a'>text</textarea>", {u"a", u"textarea", u"", u"text"}},
      {"<select id='x' name='m' multiple><option value='a b' selected>1<option>2<option value='c' "
       "selected>3</select>",
       {u"m", u"select", u"", u"\"a b\",c"}},
      {"<select id='x' name='e' type='Custom'><option value='' selected>  Shown text "
       "</option></select>",
       {u"e", u"select", u"custom", u"\"Shown text\""}},
      {"<select id='x' name='n' size='3'><option>a</option></select>", {u"n", u"select", u"", u""}},
      {"<button id='x' name='b'>b</button>", {u"", u"", u"", u""}},
  };
  for (const auto& c : cases) {
    // Every markup is wrapped in a form, so each element is described as a real form member.
    TFieldDescription got = DescribeElement(Load(std::string("<form>") + c.markup + "</form>"));
    EXPECT_EQ(got.Name, c.expected.Name) << c.markup;
    EXPECT_EQ(got.Tag, c.expected.Tag) << c.markup;
    EXPECT_EQ(got.Type, c.expected.Type) << c.markup;
    EXPECT_EQ(got.Value, c.expected.Value) << c.markup;
  }
}

// Option a is selected and default-selected from its markup, while b is selected only by script,
// and the flag comes out false. Once b is also marked default the flag turns true, so a later
// option can override an earlier default one.
TEST_F(FieldDescriptionTest, TheDefaultFlagFollowsTheLastContributingOption) {
  auto select = Load("<select id='x' multiple><option selected value='a'>a<option>b</select>")
                    .query<dom::IHTMLSelectElement>();
  select->Item(1).query<dom::IHTMLOptionElement>()->SetSelected(true);
  bool isDefault = false;
  DescribeSelectElement(select, isDefault);
  EXPECT_FALSE(isDefault);
  select->Item(1).query<dom::IHTMLOptionElement>()->SetDefaultSelected(true);
  DescribeSelectElement(select, isDefault);
  EXPECT_TRUE(isDefault);
  EXPECT_EQ(GetSelectedOptionTexts(select), u"a,b");
  // An index of -1 deselects every option, and the joined text is then empty.
  select->SetSelectedIndex(-1);
  EXPECT_EQ(GetSelectedOptionTexts(select), u"");
}

// Hidden inputs get position -1 and are not counted. The button does not appear in the result at
// all. The rest are numbered 0, 1, 2, 3 in document order.
TEST_F(FieldDescriptionTest, PositionsSkipHiddenInputsAndNonFields) {
  auto form =
      Load(
          "<form id='x'><input type='hidden' name='h1'><input name='a'><button name='b'>b</button>"
          "<input type='hidden' name='h2'><select name='s'><option>o</select>"
          "<input type='submit' name='go' id='go' value='Go'><input name='after' Profile "
          "field='Email'></form>")
          .query<dom::IHTMLFormElement>();
  // The vector starts with one entry so the test can show that reading replaces its contents
  // rather than appending.
  std::vector<TTransitField> fields{TTransitField{}};  // replaced
  std::int32_t clicked = ReadFormFields(form, ById(u"go"), fields);
  std::vector<std::pair<std::u16string, std::int32_t>> positions;
  for (const auto& field : fields) positions.emplace_back(field.Name, field.Position);
  EXPECT_EQ(positions,
            (std::vector<std::pair<std::u16string, std::int32_t>>{
                {u"h1", -1}, {u"a", 0}, {u"h2", -1}, {u"s", 1}, {u"go", 2}, {u"after", 3}}));
  // The return value is the index in the fields vector (4), not the field's form position (2).
  EXPECT_EQ(clicked, 4);
  EXPECT_EQ(fields[4].Value, u"Go");
  EXPECT_EQ(fields[5].ProfileField, u"");  // attribute names stop at white space
  // Set through the DOM, an attribute name may contain a space. The profile attribute is then read
  // back from the submit input.
  ById(u"go")->SetAttribute(u"Profile field", com::Variant(u"Email"), 0);
  // A null clicked element is allowed, and the return value is ignored here.
  ReadFormFields(form, nullptr, fields);
  EXPECT_EQ(fields[4].ProfileField, u"Email");
  EXPECT_EQ(fields[4].ValueKind, -1);
}

// The form element is kept after its page has been replaced. Reading it then gives -1 and an empty
// vector, while describing it throws.
TEST_F(FieldDescriptionTest, AFormOfAReplacedPageReadsAsNoFields) {
  auto form = Load("<form id='x'><input name='a'></form>").query<dom::IHTMLFormElement>();
  page_.LoadHtml("<p>other", "http://test.example/other");
  std::vector<TTransitField> fields{TTransitField{}};
  EXPECT_EQ(ReadFormFields(form, nullptr, fields), -1);
  EXPECT_TRUE(fields.empty());
  EXPECT_THROW(DescribeElement(form.query<dom::IHTMLElement>()), std::exception);
}

// Lookup matches "DATA-THING" to data-Thing, and a missing attribute gives nullopt rather than an
// empty string. The type is lowercased, and a name containing a space round-trips through set and
// get.
TEST_F(FieldDescriptionTest, AttributesAreReadWithoutRegardToCase) {
  auto input = Load("<input id='x' data-Thing='1' TYPE='Email'>");
  EXPECT_EQ(GetElementAttribute(input, u"DATA-THING"), std::optional<std::u16string>(u"1"));
  EXPECT_EQ(GetElementAttribute(input, u"missing"), std::nullopt);
  EXPECT_EQ(GetTypeAttribute(input), u"email");
  SetElementAttribute(input, u"Profile field", u"Name");
  EXPECT_EQ(GetElementAttribute(input, u"profile field"), std::optional<std::u16string>(u"Name"));
}

// Records the order of tracker calls so the test can check how marking untracks and retracks an
// element.
class TRecordingTracker : public IBindingTracker {
 public:
  void UntrackElement(const ComPtr<dom::IHTMLElement>&) override { calls.push_back("untrack"); }
  void TrackElementChange(const ComPtr<dom::IHTMLElement>&) override { calls.push_back("track"); }
  std::vector<std::string> calls;
};

// A non-empty mark untracks and then tracks anew, while an empty mark only untracks: three marks
// give five calls. Clearing empties the title and background, keeps the other inline style, and
// leaves the profile attribute present but empty.
TEST_F(FieldDescriptionTest, MarkingReplacesTheMarkAndTracksTheElementAnew) {
  auto input = Load("<input id='x' style='width: 5em'>");
  TRecordingTracker tracker;
  MarkFieldBinding(input, u"Email", &tracker);
  MarkFieldBinding(input, u"Phone", &tracker);
  EXPECT_EQ(input->Title(), u"bind with <Phone>");
  EXPECT_EQ(input->Style()->BackgroundColor(), u"lightblue");
  EXPECT_EQ(GetElementAttribute(input, u"Profile field"), std::optional<std::u16string>(u"Phone"));
  MarkFieldBinding(input, u"", &tracker);
  EXPECT_EQ(input->Title(), u"");
  EXPECT_EQ(input->Style()->BackgroundColor(), u"");
  EXPECT_EQ(GetElementAttribute(input, u"Profile field"), std::optional<std::u16string>(u""));
  EXPECT_EQ(input->GetAttribute(u"style").toWideString(), u"width: 5em;");
  EXPECT_EQ(tracker.calls,
            (std::vector<std::string>{"untrack", "track", "untrack", "track", "untrack"}));
  // A null element must return without throwing.
  MarkFieldBinding(nullptr, u"Email", &tracker);  // nothing to mark
}

}  // namespace
}  // namespace pelmora::bho
