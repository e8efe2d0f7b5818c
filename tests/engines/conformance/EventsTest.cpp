// Page events and what clicks and forms send, on both engines.
#include <gtest/gtest.h>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Log = std::vector<std::string>;
using Events = TEngineTest;

// Copies the bytes of a byte-array Variant into a string, so a form's post body can be compared
// with its expected encoding.
std::string PostBody(const Variant& postData) {
  const auto& bytes = postData.asByteArray().bytes;
  return std::string(bytes.begin(), bytes.end());
}

TEST_P(Events, BubbleToTheFormAndTheDocumentWithTheEventObjectOfTheWindow) {
  auto document = page().LoadHtml("<form id='f'><input id='i'></form>");
  Log seen;
  // record(who) builds a handler that logs "who:type:id" from the window's current event object; a
  // click on the input that bubbles to the form logs "form:click:i".
  auto record = [&](const char* who) {
    // who is copied in because it is the outer lambda's parameter and is gone once record returns;
    // seen and document stay references to the test's own variables.
    return [&, who](std::span<Variant>) {
      auto event = document->ParentWindow()->Event();
      seen.push_back(std::string(who) + ":" + com::ToUtf8(event->Type()) + ":" +
                     com::ToUtf8(event->SrcElement()->Id()));
      return Variant();
    };
  };
  auto formSink = dom::MakeEventSink(dom::DIID_HTMLFormElementEvents);
  formSink->Route(dom::DISPID_ONCLICK, record("form"));
  ASSERT_TRUE(formSink->Connect(ComPtr<com::IUnknown>(page().ById(document, u"f").get())));
  auto documentSink = dom::MakeEventSink(dom::DIID_HTMLDocumentEvents);
  documentSink->Route(dom::DISPID_ONCLICK, record("document"));
  ASSERT_TRUE(documentSink->Connect(ComPtr<com::IUnknown>(document.get())));
  auto inputSink = dom::MakeEventSink(dom::DIID_HTMLInputTextElementEvents);
  inputSink->Route(dom::DISPID_ONPROPERTYCHANGE, record("input"));
  ASSERT_TRUE(inputSink->Connect(ComPtr<com::IUnknown>(page().ById(document, u"i").get())));
  // Connect must refuse an element that offers no such event interface: select events cannot be
  // hooked to a text input.
  EXPECT_FALSE(dom::MakeEventSink(dom::DIID_HTMLSelectElementEvents)
                   ->Connect(ComPtr<com::IUnknown>(page().ById(document, u"i").get())));

  page().ById(document, u"i")->Click();
  page().ById<dom::IHTMLInputElement>(document, u"i")->SetValue(u"typed");
  page().RunUntilIdle();
  // The click bubbles from the input to the form and then to the document, and the later SetValue
  // raises a property change on the input itself, in that order.
  EXPECT_EQ(seen, (Log{"form:click:i", "document:click:i", "input:propertychange:i"}));
  // Outside any handler the window has no current event object.
  EXPECT_FALSE(document->ParentWindow()->Event());
}

TEST_P(Events, ASubmitControlSubmitsAfterTheSubmitSinksWhichCanCancelIt) {
  auto document = page().LoadHtml(
      "<form id='f' action='done' method='POST'><input name='user' value='a b&c'>"
      "<input type='submit' name='go' value='Go' id='s'><button id='b' "
      "type='button'>x</button></form>");
  page().AddPage("http://test.example/done", "<p>done");
  int submits = 0;
  bool allow = false;
  std::u16string seenValue;
  auto sink = dom::MakeEventSink(dom::DIID_HTMLFormElementEvents);
  sink->Route(dom::DISPID_ONSUBMIT, [&](std::span<Variant>) {
    ++submits;
    // The page is still there to read while the submit sinks run.
    seenValue = page().ById<dom::IHTMLInputElement>(document, u"s")->Value();
    // The sink's return value decides: false cancels the submission, true lets it go ahead.
    return Variant(allow);
  });
  ASSERT_TRUE(sink->Connect(ComPtr<com::IUnknown>(page().ById(document, u"f").get())));
  page().log.clear();
  // A type='button' button must raise no submit event; only the submit control's click counts.
  page().ById(document, u"b")->Click();  // a plain button submits nothing
  page().ById(document, u"s")->Click();
  page().RunUntilIdle();
  EXPECT_EQ(submits, 1);
  // With the first submission cancelled there is no navigation, and the page still holds the same
  // document.
  EXPECT_TRUE(page().log.empty()) << ::testing::PrintToString(page().log);
  EXPECT_EQ(page().Document().get(), document.get());

  allow = true;
  page().ById(document, u"s")->Click();
  page().RunUntilIdle();
  EXPECT_EQ(submits, 2);
  // The sink read the submit control's value while the page was still shown, before navigating
  // away.
  EXPECT_EQ(seenValue, u"Go");
  ASSERT_FALSE(page().log.empty());
  EXPECT_EQ(page().log[0], "BeforeNavigate2 http://test.example/done");
  // Spaces are encoded as '+' and '&' as %26, and the name and value of the clicked submit control
  // are appended after the other fields.
  EXPECT_EQ(PostBody(page().lastPostData), "user=a+b%26c&go=Go");
  EXPECT_EQ(page().browser->LocationURL(), u"http://test.example/done");
  sink->Disconnect();
}

TEST_P(Events, AScriptedSubmitRaisesNoSubmitEventAndSendsAGetQuery) {
  auto document = page().LoadHtml(
      "<base href='http://base.example/dir/'><form id='f' action='find?old=1#top'>"
      "<input name='q' value='x y'><input type='checkbox' name='c' value='1' checked>"
      "<input type='checkbox' name='d'><select name='s' multiple><option selected>A</option>"
      "<option selected value='b'>B</option></select><textarea name='t'>1\n2</textarea>"
      "<input name='off' disabled value='z'><input type='submit' name='go'></form>");
  int submits = 0;
  auto sink = dom::MakeEventSink(dom::DIID_HTMLFormElementEvents);
  sink->Route(dom::DISPID_ONSUBMIT, [&](std::span<Variant>) { return ++submits, Variant(); });
  ASSERT_TRUE(sink->Connect(ComPtr<com::IUnknown>(page().ById(document, u"f").get())));
  page().log.clear();
  // Submit() called by a program bypasses the submit sinks, which is why submits stays 0.
  page().ById<dom::IHTMLFormElement>(document, u"f")->Submit();
  page().RunUntilIdle();
  EXPECT_EQ(submits, 0);
  ASSERT_FALSE(page().log.empty());
  // The action is resolved against the base href, its old query is replaced by the form data and
  // its fragment kept. The unchecked box d, the disabled field and the unclicked submit are left
  // out, both selected options of s are sent, and the textarea's newline is sent as CR LF.
  EXPECT_EQ(page().log.front(),
            "BeforeNavigate2 http://base.example/dir/find?q=x+y&c=1&s=A&s=b&t=1%0D%0A2#top");
  // A form without a method is sent as a GET, so no body is posted.
  EXPECT_TRUE(page().lastPostData.isEmpty());
  sink->Disconnect();
}

TEST_P(Events, CheckBoxesAndListsChangeAsAUsersChoiceWould) {
  auto document = page().LoadHtml(
      "<form><input type='checkbox' id='c'><select id='s'><option>a</option><option>b</option>"
      "</select></form>");
  int changes = 0;
  auto sink = dom::MakeEventSink(dom::DIID_HTMLSelectElementEvents);
  sink->Route(dom::DISPID_ONCHANGE, [&](std::span<Variant>) { return ++changes, Variant(); });
  ASSERT_TRUE(sink->Connect(ComPtr<com::IUnknown>(page().ById(document, u"s").get())));
  page().ById(document, u"c")->Click();
  // A click on a check box toggles it, as a user's click would.
  EXPECT_TRUE(page().ById<dom::IHTMLInputElement>(document, u"c")->Checked());
  auto select = page().ById<dom::IHTMLSelectElement>(document, u"s");
  select->SetSelectedIndex(1);
  page().RunUntilIdle();
  EXPECT_EQ(select->Value(), u"b");
  // The embedded browser raises no change for a program's choice; the
  // browsers fire it as for a user's, so that the page's own scripts follow.
  EXPECT_EQ(changes, Scripted() ? 1 : 0);
  sink->Disconnect();
}

// Runs every test of this suite once on each engine.
PELMORA_ON_EVERY_ENGINE(Events);

}  // namespace
}  // namespace pelmora::testing
