// How a browser models forms and their controls, on both engines.
#include <gtest/gtest.h>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using com::Variant;
using FormModel = TEngineTest;

// Uses Name() for input controls and the name attribute for everything else, so a fieldset appears
// as "set".
std::vector<std::u16string> ControlNames(const ComPtr<dom::IHTMLFormElement>& form) {
  std::vector<std::u16string> names;
  for (std::int32_t i = 0; i < form->Length(); ++i)
    names.push_back(form->Item(i).query<dom::IHTMLInputElement>()
                        ? form->Item(i).query<dom::IHTMLInputElement>()->Name()
                        : form->Item(i)->GetAttribute(u"name").toWideString());
  return names;
}

TEST_P(FormModel, ListsAFormsControlsInDocumentOrderIncludingThoseNamingItsId) {
  auto document = page().LoadHtml(R"(
    <input name="before" form="f">
    <form id="f"><input name="a"><fieldset name="set"><select name="b"></select></fieldset>
      <input type="image" name="picture"><textarea name="c"></textarea><button name="d">go</button></form>
    <input name="after" form="f"><input name="outside"><input name="other" form="nothing">)");
  auto form = page().ById<dom::IHTMLFormElement>(document, u"f");
  // Controls come in document order, whether or not they sit inside the form. The inputs "before"
  // and "after" belong to it through form="f", and the fieldset is listed. The image input is left
  // out, as are "outside" and "other", whose form attribute matches no element.
  EXPECT_EQ(ControlNames(form),
            (std::vector<std::u16string>{u"before", u"a", u"set", u"b", u"c", u"d", u"after"}));
  // Of the form's INPUT elements only before, a and after are counted; the image input is not
  // among its controls.
  EXPECT_EQ(form->Tags(u"INPUT")->Length(), 3);
  // Index 4 of all inputs in document order: before 0, a 1, picture 2, after 3, outside 4.
  auto outside = document->All()->Tags(u"input")->Item(4).query<dom::IHTMLInputElement>();
  EXPECT_EQ(outside->Name(), u"outside");
  // An input outside every form and without a form attribute has no form.
  EXPECT_FALSE(outside->Form());
}

// Controls named after the form's own members hide nothing from the model.
TEST_P(FormModel, ReadsAFormWhoseControlsAreNamedAfterItsMembers) {
  auto document = page().LoadHtml(R"(<form id="f" action="/send" method="post">
    <input name="elements"><input name="action"><input name="method"><input name="submit">
    <input name="parentElement"><input name="localName"><input name="attributes"></form>)");
  auto form = TEnginePage::ById(document, u"f").query<dom::IHTMLFormElement>();
  ASSERT_TRUE(form);
  EXPECT_EQ(ControlNames(form), (std::vector<std::u16string>{u"elements", u"action", u"method",
                                                             u"submit", u"parentElement",
                                                             u"localName", u"attributes"}));
  // Action and Method still read the form's attributes, although controls are named action and
  // method.
  EXPECT_EQ(form->Action(), u"/send");
  EXPECT_EQ(form->Method(), u"post");
  EXPECT_EQ(TEnginePage::ById(document, u"f")->TagName(), u"FORM");
  // A plain input on a loaded page counts as visible to the user.
  EXPECT_TRUE(form->Item(0)->IsVisibleToUser());
}

// What a person reads as a field's label, the same on every engine: the
// profile fill decides from it.
TEST_P(FormModel, ReadsAFieldsLabelAsAPersonDoes) {
  auto document = page().LoadHtml(R"(<form>
    <label for="a">First
      name</label><input id="a">
    <label>Country <select id="b"><option>France</option></select> (home)</label>
    <span id="t1">Postal</span><span id="t2">code</span><input id="c" aria-labelledby="t1 t2">
    <table><tr><td>E-mail <b>address</b>:</td><td><div><input id="d"></div></td></tr></table>
    <ul><li>City <input id="e"></li></ul>
    <p>Phone <input id="f"> <input id="g"></p>
    <label for="h">Street</label><label>Address <input id="h"></label>
    <input id="i"></form>)");
  // Examples: the line break inside "First name" collapses to one space. The select's option text
  // is no part of b's label. aria-labelledby joins the two spans with a newline. d takes the text
  // of the cell before it. Only the input right after "Phone" gets it, so g has none. h joins its
  // for label and its enclosing label with a newline. i has no label.
  struct Case {
    const char16_t* id;
    const char16_t* label;
  } cases[] = {{u"a", u"First name"}, {u"b", u"Country (home)"}, {u"c", u"Postal\ncode"},
               {u"d", u"E-mail address:"}, {u"e", u"City"}, {u"f", u"Phone"}, {u"g", u""},
               {u"h", u"Street\nAddress"}, {u"i", u""}};
  // Compared as UTF-8 so that a failure prints readable text; the streamed id names the failing
  // case.
  for (const auto& c : cases)
    EXPECT_EQ(com::ToUtf8(TEnginePage::ById(document, c.id)->LabelText()), com::ToUtf8(c.label)) << com::ToUtf8(c.id);
}

TEST_P(FormModel, KeepsTheFormTheParserHadOpenForControlsItMovedOutOfIt) {
  // The parser moves the form out of the table, but the input parsed while it was open stays its
  // control; "free", after the table, does not.
  auto document = page().LoadHtml(
      "<table><form id='f' action='/x'><tr><td><input name='user'></td></tr></form></table>"
      "<input name='free'>");
  auto form = page().ById<dom::IHTMLFormElement>(document, u"f");
  ASSERT_EQ(form->Length(), 1);
  EXPECT_EQ(form->Item(0).query<dom::IHTMLInputElement>()->Name(), u"user");
}

TEST_P(FormModel, ReadsNoscriptFallbacksAsTextAsABrowserRunningScriptsDoes) {
  auto document = page().LoadHtml(R"(<head><noscript><img src="x.gif"></noscript>
    <meta name="kept"></head><body>
    <form id="f"><input name="a"><noscript><textarea name="captcha"></textarea>
      <input type="submit" name="plain"></noscript><input name="b"></form>
    <textarea id="t"><noscript>typed</noscript></textarea>
    <div id="d"></div>)");
  auto form = page().ById<dom::IHTMLFormElement>(document, u"f");
  // With scripting on, noscript content is raw text, so the textarea and submit inside it are not
  // controls of the form.
  EXPECT_EQ(ControlNames(form), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(document->All()->Tags(u"noscript")->Length(), 2);
  EXPECT_EQ(document->All()->Tags(u"meta")->Length(), 1);
  // The img inside the head's noscript is not parsed as an element, while the meta after it is.
  EXPECT_EQ(document->All()->Tags(u"img")->Length(), 0);
  EXPECT_EQ(page().ById<dom::IHTMLTextAreaElement>(document, u"t")->Value(),
            u"<noscript>typed</noscript>");
  auto div = TEnginePage::ById(document, u"d");
  div->SetInnerHTML(u"<noscript><input name='late'></noscript>");
  EXPECT_EQ(div->InnerHTML(), u"<noscript><input name='late'></noscript>");
  // Only a and b exist as inputs: the noscript set through innerHTML keeps its input as text too.
  EXPECT_EQ(document->All()->Tags(u"input")->Length(), 2);

  // Left open, it takes the rest of the page as its text.
  document = page().LoadHtml("<form><input name='a'></form><NOSCRIPT><form><input name='b'>",
                             "http://test.example/open.html");
  // The unclosed NOSCRIPT takes the rest of the page as text, so the second form never becomes an
  // element.
  EXPECT_EQ(document->Forms()->Length(), 1);
  EXPECT_EQ(document->All()->Tags(u"noscript")->Item(0)->InnerHTML(), u"<form><input name='b'>");
}

TEST_P(FormModel, NormalisesInputTypes) {
  struct Case {
    const char* markup;
    const char16_t* type;
  } cases[] = {{"<input>", u"text"},
               {"<input type='PassWord'>", u"password"},
               {"<input type=' email '>", u"email"},
               {"<input type='tel'>", u"tel"},
               {"<input type='datetime-local'>", u"datetime-local"},
               {"<input type='fancy'>", u"text"},
               {"<input type='HIDDEN'>", u"hidden"}};
  // Each case loads its own page, so every input read is the only one in the document.
  for (const auto& c : cases) {
    auto document = page().LoadHtml(std::string("<body>") + c.markup);
    auto input = document->All()->Tags(u"input")->Item(0).query<dom::IHTMLInputElement>();
    // Types are lowercased and trimmed of spaces, and an unknown type like 'fancy' reads as text.
    EXPECT_EQ(input->Type(), c.type) << c.markup;
  }
}

TEST_P(FormModel, KeepsCheckedAndValueStatesApartFromTheirDefaults) {
  auto document = page().LoadHtml(R"(<form>
    <input type="radio" name="r" id="r1" checked><input type="radio" name="r" id="r2" checked>
    <input type="radio" name="r" id="r3"><input type="checkbox" id="c">
    <input id="t" value="start" maxlength="4"><input id="free"><textarea id="ta">
 first line</textarea></form>)");
  auto r1 = page().ById<dom::IHTMLInputElement>(document, u"r1");
  auto r2 = page().ById<dom::IHTMLInputElement>(document, u"r2");
  auto r3 = page().ById<dom::IHTMLInputElement>(document, u"r3");
  // Two radios of one group are marked checked; the later one wins.
  EXPECT_FALSE(r1->Checked());  // the later checked radio button wins
  EXPECT_TRUE(r2->Checked());
  r3->SetChecked(true);
  // Checking r3 unchecks r2, which shares its name, while r2's default stays checked.
  EXPECT_FALSE(r2->Checked());
  EXPECT_TRUE(r2->DefaultChecked());
  // A check box without a value attribute reads "on".
  EXPECT_EQ(page().ById<dom::IHTMLInputElement>(document, u"c")->Value(), u"on");

  auto text = page().ById<dom::IHTMLInputElement>(document, u"t");
  text->SetValue(u"typed");
  EXPECT_EQ(text->Value(), u"typed");
  EXPECT_EQ(text->DefaultValue(), u"start");
  EXPECT_EQ(text->MaxLength(), 4);
  // Without maxlength the limit reads as 2147483647, the largest 32-bit signed integer.
  EXPECT_EQ(page().ById<dom::IHTMLInputElement>(document, u"free")->MaxLength(), 2147483647);

  auto area = page().ById<dom::IHTMLTextAreaElement>(document, u"ta");
  // The newline right after the textarea's start tag is dropped, so only " first line" is left.
  EXPECT_EQ(area->Value(), u" first line");
  area->SetValue(u"new");
  EXPECT_EQ(area->Value(), u"new");
  EXPECT_EQ(area->DefaultValue(), u" first line");
}

TEST_P(FormModel, SelectsLikeABrowser) {
  auto document = page().LoadHtml(R"(
    <select id="one"><option disabled>x</option><option>  Two
      words </option><option value="">empty</option></select>
    <select id="picked"><option selected>a</option><option selected value="B">b</option></select>
    <select id="many" multiple><option>a</option><optgroup><option selected>b</option></optgroup></select>
    <select id="sized" size="4"><option>a</option></select>)");
  auto one = page().ById<dom::IHTMLSelectElement>(document, u"one");
  // The first option is disabled, so the first option that can be chosen, index 1, is selected.
  EXPECT_EQ(one->SelectedIndex(), 1);  // the first option that can be chosen
  auto two = one->Item(1).query<dom::IHTMLOptionElement>();
  // The option's text has its spaces collapsed and trimmed, and with no value attribute its value
  // is that text.
  EXPECT_EQ(two->Text(), u"Two words");
  EXPECT_EQ(two->Value(), u"Two words");
  EXPECT_FALSE(two->DefaultSelected());
  // An empty value attribute stays empty rather than falling back to the text.
  EXPECT_EQ(one->Item(2).query<dom::IHTMLOptionElement>()->Value(), u"");
  EXPECT_EQ(one->Type(), u"select-one");

  auto picked = page().ById<dom::IHTMLSelectElement>(document, u"picked");
  // In a single select where two options are marked selected, the last one wins, and the value
  // comes from its value attribute.
  EXPECT_EQ(picked->SelectedIndex(), 1);
  EXPECT_EQ(picked->Value(), u"B");
  picked->Item(0).query<dom::IHTMLOptionElement>()->SetSelected(true);
  // Selecting one option of a single select deselects the other.
  EXPECT_FALSE(picked->Item(1).query<dom::IHTMLOptionElement>()->Selected());

  auto many = page().ById<dom::IHTMLSelectElement>(document, u"many");
  EXPECT_TRUE(many->Multiple());
  // Options inside an optgroup are counted as the select's own items.
  EXPECT_EQ(many->Length(), 2);
  EXPECT_EQ(many->SelectedIndex(), 1);
  many->Item(0).query<dom::IHTMLOptionElement>()->SetSelected(true);
  // In a multiple select, selecting one option leaves the others selected.
  EXPECT_TRUE(many->Item(1).query<dom::IHTMLOptionElement>()->Selected());

  // A select with size 4 and no selected option selects nothing, giving -1.
  EXPECT_EQ(page().ById<dom::IHTMLSelectElement>(document, u"sized")->SelectedIndex(), -1);
}

TEST_P(FormModel, AnswersTypedInterfacesOnlyForTheirTags) {
  auto document = page().LoadHtml(
      "<a id='a' href='x.html'>A</a><area id='ar' href='/y' alt='Y'><button id='b'>B</button>"
      "<input id='s' type='submit' value='Go'><input id='t'><meta id='m' http-equiv='Refresh' "
      "content='5'>");
  EXPECT_TRUE(page().ById<dom::IHTMLAnchorElement>(document, u"a"));
  EXPECT_FALSE(page().ById<dom::IHTMLInputElement>(document, u"a"));
  // A relative href is resolved against the page's URL.
  EXPECT_EQ(page().ById<dom::IHTMLAnchorElement>(document, u"a")->Href(),
            u"http://test.example/x.html");
  EXPECT_EQ(page().ById<dom::IHTMLAreaElement>(document, u"ar")->Alt(), u"Y");
  // A button without a type attribute is a submit button.
  EXPECT_EQ(page().ById<dom::IHTMLButtonElement>(document, u"b")->Type(), u"submit");
  EXPECT_EQ(page().ById<dom::IHTMLInputButtonElement>(document, u"s")->Value(), u"Go");
  // A text input does not answer the input button interface.
  EXPECT_FALSE(page().ById<dom::IHTMLInputButtonElement>(document, u"t"));
  EXPECT_EQ(page().ById<dom::IHTMLMetaElement>(document, u"m")->HttpEquiv(), u"Refresh");
}

TEST_P(FormModel, ReadsAndWritesAttributesStyleAndMarkup) {
  auto document =
      page().LoadHtml("<div id='d' style='color: red'>Hello <b>big</b>\n  world<p>next</p></div>");
  auto div = TEnginePage::ById(document, u"d");
  // Runs of spaces and newlines read as one space, and the block p starts a new line, separated by
  // CR LF.
  EXPECT_EQ(div->InnerText(), u"Hello big world\r\nnext");
  EXPECT_EQ(div->InnerHTML(), u"Hello <b>big</b>\n  world<p>next</p>");
  div->SetAttribute(u"Profile field", Variant(u"Email"));
  // Attribute names match whatever their case; with 1 as the second argument the lookup must match
  // the case, so the other spelling finds nothing.
  EXPECT_EQ(div->GetAttribute(u"profile FIELD").toWideString(), u"Email");
  EXPECT_TRUE(div->GetAttribute(u"profile FIELD", 1).isNull());
  EXPECT_TRUE(div->GetAttribute(u"missing").isNull());
  div->Style()->SetBackgroundColor(u"lightblue");
  EXPECT_EQ(div->Style()->BackgroundColor(), u"lightblue");
  // Writing a style property rewrites the whole style attribute in its serialized form.
  EXPECT_EQ(div->GetAttribute(u"style").toWideString(),
            u"color: red; background-color: lightblue;");
  // Setting an empty color removes the property, so it reads back empty.
  div->Style()->SetBackgroundColor(u"");
  EXPECT_EQ(div->Style()->BackgroundColor(), u"");

  auto count = document->MutationCount();
  div->SetInnerHTML(u"<form id='late'><input name='q'></form>");
  // Replacing the markup counts as a change of the document, and the new form is seen at once.
  EXPECT_GT(document->MutationCount(), count);
  EXPECT_EQ(document->Forms()->Length(), 1);
  auto late = page().ById<dom::IHTMLFormElement>(document, u"late");
  EXPECT_EQ(late->Length(), 1);
  auto all = document->All();
  // Each element's SourceIndex is its position in the document's list of all elements.
  for (std::int32_t i = 0; i < all->Length(); ++i) EXPECT_EQ(all->Item(i)->SourceIndex(), i);
}

// Runs every test of this suite once on each engine.
PELMORA_ON_EVERY_ENGINE(FormModel);

}  // namespace
}  // namespace pelmora::testing
