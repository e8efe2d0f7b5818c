/*
 * Tests FillFormFromCard, which writes a stored card's fields into a live form by position. A
 * field is written only when the page's field at that position has the same name, tag and type.
 * The result reports whether the fill was complete and which submit element matches the card's
 * clicked field. Field builds card entries, and kLogin and LoginCard are a matching page and card,
 * with hidden inputs at position -1.
 */
#include <gtest/gtest.h>

#include "FormPage.h"
#include "bho/ElementChangingTracker.h"
#include "bho/FormFilling.h"
#include "platform/dom/EventHandler.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using pelmora::test::TFormPage;

// The profile defaults to empty, which means the field is not bound to any profile field.
TTransitField Field(std::int32_t position, std::u16string name, std::u16string tag,
                    std::u16string type, std::u16string value, std::u16string profile = u"") {
  TTransitField field;
  field.Position = position;
  field.Name = std::move(name);
  field.Tag = std::move(tag);
  field.FieldType = std::move(type);
  field.Value = std::move(value);
  field.ProfileField = std::move(profile);
  return field;
}

// Form positions: user 0, pass 1, lang 2, note 3, go 4, stop 5. The hidden token has none.
const char* const kLogin =
    "<form><input id=user name=user><input id=token type=hidden name=token value=page>"
    "<input id=pass type=password name=pass><select id=lang name=lang><option>en<option>fr"
    "</select><textarea id=note name=note></textarea>"
    "<input id=go type=submit name=go value=Go><input id=stop type=submit name=stop value=Stop>"
    "</form>";

// Vector indices 0 to 6 follow the markup order, so index 6 is the stop button.
TTransitFormCard LoginCard() {
  TTransitFormCard card;
  card.Fields = {Field(0, u"user", u"input", u"text", u"ann", u"Login"),
                 Field(-1, u"token", u"input", u"hidden", u"stored"),
                 Field(1, u"pass", u"input", u"password", u"secret"),
                 Field(2, u"lang", u"select", u"", u"fr"),
                 Field(3, u"note", u"textarea", u"", u"hello"),
                 Field(4, u"go", u"input", u"submit", u"Go"),
                 Field(5, u"stop", u"input", u"submit", u"Stop")};
  return card;
}

// The hidden token keeps "page" even though the card stores "stored". "fr" selects the second
// option, and only the user field, the one with a profile name, gets the binding mark.
TEST(FormFilling, FillsEveryFieldByPositionAndNeverWritesHiddenInputs) {
  TFormPage page(kLogin);
  TElementChangingTracker tracker;
  TLexicon lexicon;
  TCardFillResult result = FillFormFromCard(page.Form(), LoginCard(), tracker, lexicon);
  EXPECT_TRUE(result.Complete);
  EXPECT_FALSE(result.SubmitElement);  // the card names no clicked field
  EXPECT_EQ(page.Input(u"user")->Value(), u"ann");
  EXPECT_EQ(page.Input(u"token")->Value(), u"page");
  EXPECT_EQ(page.Input(u"pass")->Value(), u"secret");
  EXPECT_EQ(page.Selection(u"lang"), "01");
  EXPECT_EQ(page.TextArea(u"note")->Value(), u"hello");
  // bound to its profile field, and only that one
  EXPECT_EQ(page.Element(u"user")->GetAttribute(kProfileFieldAttribute), com::Variant(u"Login"));
  EXPECT_EQ(page.Element(u"user")->Title(), u"bind with <Login>");
  EXPECT_EQ(page.Element(u"user")->Style()->BackgroundColor(), u"lightblue");
  EXPECT_EQ(page.Element(u"pass")->Title(), u"");
}

// A card refilling its page keeps its values for the fields it recorded,
// seen or not, but puts no password where the user cannot see it.
TEST(FormFilling, PutsNoPasswordIntoAFieldNobodySees) {
  // The hidden text input is still filled, but the invisible password is left empty, and the
  // result is marked incomplete.
  TFormPage page(
      "<form><input id=user name=user style='display:none'>"
      "<input id=pass type=password name=pass style='opacity:0'></form>");
  TTransitFormCard card;
  card.Fields = {Field(0, u"user", u"input", u"text", u"ann"),
                 Field(1, u"pass", u"input", u"password", u"secret")};
  TElementChangingTracker tracker;
  TCardFillResult result = FillFormFromCard(page.Form(), card, tracker, TLexicon());
  EXPECT_FALSE(result.Complete);  // so it is not sent automatically
  EXPECT_EQ(page.Input(u"user")->Value(), u"ann");
  EXPECT_EQ(page.Input(u"pass")->Value(), u"");
}

// ClickedField is an index into Fields. The submit element is returned only when the stored value
// equals the page's "Stop", so "Halt" gives none.
TEST(FormFilling, FindsTheClickedSubmitInputOnlyWithTheSameValue) {
  struct Case {
    std::u16string storedValue;
    const char16_t* expectedId;
  };
  for (const Case& c : {Case{u"Stop", u"stop"}, Case{u"Halt", nullptr}}) {
    TFormPage page(kLogin);
    TTransitFormCard card = LoginCard();
    card.Fields[6].Value = c.storedValue;
    card.ClickedField = 6;
    TElementChangingTracker tracker;
    TCardFillResult result = FillFormFromCard(page.Form(), card, tracker, TLexicon());
    if (c.expectedId) {
      EXPECT_TRUE(com::SameObject(result.SubmitElement, page.Element(c.expectedId)));
    } else {
      EXPECT_FALSE(result.SubmitElement);
    }
  }
}

// Each case adds one bad field to an otherwise matching card: a position past the form's end, or a
// field at a used position whose name, type or tag differs, or an option the list lacks. The pass
// field shows the good fields are still written.
TEST(FormFilling, AFieldThatDoesNotFitMakesTheFillIncompleteButTheRestIsFilled) {
  struct Case {
    const char* what;
    TTransitField field;
  };
  for (const Case& c : {Case{"beyond the form", Field(9, u"more", u"input", u"text", u"x")},
                        Case{"other name", Field(0, u"login", u"input", u"text", u"x")},
                        Case{"other type", Field(0, u"user", u"input", u"email", u"x")},
                        Case{"other tag", Field(0, u"user", u"textarea", u"", u"x")},
                        Case{"no such option", Field(2, u"lang", u"select", u"", u"de")}}) {
    TFormPage page(kLogin);
    TTransitFormCard card = LoginCard();
    card.Fields.push_back(c.field);
    TElementChangingTracker tracker;
    TCardFillResult result = FillFormFromCard(page.Form(), card, tracker, TLexicon());
    EXPECT_FALSE(result.Complete) << c.what;
    EXPECT_EQ(page.Input(u"pass")->Value(), u"secret") << c.what;
  }
}

TEST(FormFilling, FillsTheLivePageWhenAHandlerChangesTheFormDuringTheFill) {
  // Checking the box makes the page insert a field before the others, as a
  // script revealing more of a form does; the stored positions no longer fit.
  TFormPage page(
      "<form><input id=c type=checkbox name=c><span id=slot></span><input id=a name=a>"
      "<input id=b name=b></form>");
  // The click handler puts a new input into the slot. After the checkbox is filled, position 1 is
  // extra and position 2 is a, so the stored names no longer match and a and b stay empty.
  page.Element(u"c")->SetEventHandler(
      u"onclick", com::Variant(dom::MakeEventHandler([&] {
        page.Element(u"slot")->SetInnerHTML(u"<input id=extra name=extra>");
        return true;
      })));
  TTransitFormCard card;
  card.Fields = {Field(0, u"c", u"input", u"checkbox", u"true"),
                 Field(1, u"a", u"input", u"text", u"A"), Field(2, u"b", u"input", u"text", u"B")};
  TElementChangingTracker tracker;
  TCardFillResult result = FillFormFromCard(page.Form(), card, tracker, TLexicon());
  EXPECT_TRUE(page.Input(u"c")->Checked());
  EXPECT_FALSE(result.Complete);  // positions 1 and 2 now hold extra and a
  EXPECT_EQ(page.Input(u"a")->Value(), u"");
  EXPECT_EQ(page.Input(u"b")->Value(), u"");
}

}  // namespace
