// What a click does, and what a form sends.
#include <gtest/gtest.h>

#include "engines/native/Element.h"
#include "engines/native/FormSubmission.h"
#include "platform/dom/EventHandler.h"
#include "support/PageFixture.h"

namespace pelmora::native {
namespace {

using testing::TPageFixture;
using Log = std::vector<std::string>;

// The native callback is wrapped in an event-handler object and boxed in a Variant, the form the
// handler setters take; the callback's bool result allows the action (true) or cancels it (false).
Variant Handler(dom::NativeHandler handler) {
  return Variant(ComPtr<com::IUnknown>(dom::MakeEventHandler(std::move(handler))));
}

// This assumes the Variant holds a byte array and copies its bytes into a string for comparison.
std::string PostBody(const Variant& postData) {
  const auto& bytes = postData.asByteArray().bytes;
  return std::string(bytes.begin(), bytes.end());
}

TEST(Click, TogglesCheckBoxesChecksRadioGroupsAndUndoesACancelledClick) {
  TPageFixture page;
  auto document = page.LoadHtml(
      "<form><input type='checkbox' id='c'><input type='radio' name='r' id='r1' checked>"
      "<input type='radio' name='r' id='r2'><input type='checkbox' id='no' disabled></form>");
  auto box = page.ById<dom::IHTMLInputElement>(document, u"c");
  int changes = 0;
  // Each click toggles the box and raises onchange, so two clicks give checked, then unchecked,
  // and a count of 2.
  page.ById(document, u"c")->SetEventHandler(u"onchange", Handler([&] { return ++changes, true; }));
  page.ById(document, u"c")->Click();
  EXPECT_TRUE(box->Checked());
  page.ById(document, u"c")->Click();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(changes, 2);

  // r1 and r2 share the name r, so checking r2 unchecks r1.
  page.ById(document, u"r2")->Click();
  EXPECT_TRUE(page.ById<dom::IHTMLInputElement>(document, u"r2")->Checked());
  EXPECT_FALSE(page.ById<dom::IHTMLInputElement>(document, u"r1")->Checked());

  bool seenChecked = false;
  // The onclick handler runs after r1 is already checked, and its false result cancels the click:
  // r1 goes back to unchecked and r2 is checked again.
  page.ById(document, u"r1")
      ->SetEventHandler(u"onclick", Handler([&] {
                          seenChecked =
                              page.ById<dom::IHTMLInputElement>(document, u"r1")->Checked();
                          return false;
                        }));
  page.ById(document, u"r1")->Click();
  EXPECT_TRUE(seenChecked);  // the handler sees the new state
  EXPECT_FALSE(page.ById<dom::IHTMLInputElement>(document, u"r1")->Checked());
  EXPECT_TRUE(page.ById<dom::IHTMLInputElement>(document, u"r2")->Checked());

  // A disabled checkbox ignores the click and keeps its state.
  page.ById(document, u"no")->Click();
  EXPECT_FALSE(page.ById<dom::IHTMLInputElement>(document, u"no")->Checked());
}

TEST(Click, ASubmitControlSubmitsAfterTheSubmitEventWhichCanCancelIt) {
  TPageFixture page;
  auto document = page.LoadHtml(
      "<form id='f' action='done' method='POST'><input name='user' value='a b&c'>"
      "<input type='submit' name='go' value='Go' id='s'><button id='b' "
      "type='button'>x</button></form>");
  page.AddPage("http://test.example/done", "<p>done");
  auto form = page.ById(document, u"f");
  int submits = 0;
  bool allow = false;
  // The handler returns allow, so the first click on the submit control raises onsubmit but
  // navigates nothing, while the plain button raises no onsubmit at all (submits stays 1).
  form->SetEventHandler(u"onsubmit", Handler([&] { return ++submits, allow; }));
  page.log.clear();
  page.ById(document, u"b")->Click();  // a plain button submits nothing
  page.ById(document, u"s")->Click();
  EXPECT_EQ(submits, 1);
  EXPECT_TRUE(page.log.empty());

  allow = true;
  page.ById(document, u"s")->Click();
  EXPECT_EQ(submits, 2);
  // BeforeNavigate2 is raised during the click itself; LocationURL changes only after
  // RunUntilIdle.
  ASSERT_EQ(page.log, Log{"BeforeNavigate2 http://test.example/done"});
  // The fields go in document order, and the clicked control's own name and value are included; "a
  // b&c" becomes a+b%26c.
  EXPECT_EQ(PostBody(page.lastPostData), "user=a+b%26c&go=Go");
  page.RunUntilIdle();
  EXPECT_EQ(page.browser->LocationURL(), u"http://test.example/done");
}

TEST(Click, ALinkNavigatesItsTargetFrame) {
  TPageFixture page;
  page.AddPage(
      "http://t.example/",
      "<iframe name='view' src='a.html'></iframe><a id='l' href='b.html' target='view'>b</a>");
  page.AddPage("http://t.example/a.html", "<p>a");
  page.AddPage("http://t.example/b.html", "<p>b");
  auto document = page.Load("http://t.example/");
  page.log.clear();
  page.ById(document, u"l")->Click();
  page.RunUntilIdle();
  EXPECT_EQ(page.log, (Log{"BeforeNavigate2 http://t.example/b.html",
                           "NavigateComplete2 http://t.example/b.html",
                           "DocumentComplete http://t.example/b.html", "DownloadComplete"}));
  // Only the frame named view navigates: the events name b.html alone, and the top document stays
  // the same object.
  EXPECT_EQ(page.Document().get(), document.get());
}

TEST(Click, AScriptCanAddAFormBeforeItSubmits) {
  TPageFixture page;
  auto document = page.LoadHtml("<div id='place'></div><button id='go' type='button'>go</button>");
  page.ById(document, u"go")
      ->SetEventHandler(
          u"onclick", Handler([&] {
            auto place = page.ById(document, u"place");
            place->SetInnerHTML(
                u"<form id='late' method='post' action='/late'><input name='k' value='v'></form>");
            page.ById<dom::IHTMLFormElement>(document, u"late")->Submit();
            return true;
          }));
  page.ById(document, u"go")->Click();
  EXPECT_EQ(page.log.back(), "BeforeNavigate2 http://test.example/late");
  EXPECT_EQ(PostBody(page.lastPostData), "k=v");
  EXPECT_EQ(document->Forms()->Length(), 1);
}

TEST(Click, AListsChangeHandlerRunAsItsClickHandlerCanNavigate) {
  TPageFixture page;
  auto document = page.LoadHtml("<select id='s'><option>a<option value='next.html'>b</select>");
  auto select = page.ById<dom::IHTMLSelectElement>(document, u"s");
  select->SetOnChange(Handler([&] {
    page.browser->Navigate(select->Value());
    return true;
  }));
  EXPECT_TRUE(select->OnClick().isNull());
  // Selecting an option from code raises no change event, so the log still holds only the four
  // entries of the first load.
  select->Item(1).query<dom::IHTMLOptionElement>()->SetSelected(true);  // no change event
  EXPECT_EQ(page.log.size(), 4u);
  // What the filling engine does to run a list's change handler.
  select->SetOnClick(select->OnChange());
  page.ById(document, u"s")->Click();
  select->SetOnClick(Variant(com::Null{}));
  EXPECT_EQ(page.log.back(), "BeforeNavigate2 http://test.example/next.html");
}

TEST(FormData, EncodesNamesAndValuesAsBrowsersDo) {
  // A space becomes +, *-._ stay as they are, ~ and ! are escaped, é is sent as its UTF-8 bytes, a
  // line feed becomes CRLF (%0D%0A), and an empty pair still gives "=".
  EXPECT_EQ(UrlEncodeFormData({{u"a b", u"*-._~!"}, {u"\u00e9", u"1\n2"}, {u"", u""}}),
            "a+b=*-._%7E%21&%C3%A9=1%0D%0A2&=");
}

}  // namespace
}  // namespace pelmora::native
