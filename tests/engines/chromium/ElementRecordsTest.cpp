// What the engine keeps of a page's elements never hides a change of the
// page: page code that answers our writes, and page code that ran between
// two tasks of the window, are both seen by the next read; writes reach the
// page even when nothing reads after them.
#include <gtest/gtest.h>

#include "ChromiumWindow.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"

namespace pelmora::chromium {
namespace {

using namespace std::chrono_literals;
using com::Variant;

std::shared_ptr<TChromium> SharedChromium() {
  static std::shared_ptr<TChromium> chromium = TChromium::Launch();
  return chromium;
}

TEST(ElementRecords, AReadAfterAWriteSeesWhatThePageDidInReply) {
  SKIP_WITHOUT_CHROMIUM();
  TChromiumWindow window(SharedChromium());
  // The page copies a value without any event of its own, and adds a field
  // when the list changes.
  auto document = window.Load(R"(<form id=f><input id=a name=a><input id=b name=b value=old>
    <select id=s name=s><option value=x>x<option value=y>y</select></form>
    <script>
      a.addEventListener('input', () => { b.value = 'copied ' + a.value; });
      s.addEventListener('change', () => {
        const field = document.createElement('input');
        field.name = 'added';
        f.appendChild(field);
      });
    </script>)");
  auto form = TChromiumWindow::ById<dom::IHTMLFormElement>(document, u"f");
  auto a = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"a");
  auto b = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"b");
  auto s = TChromiumWindow::ById<dom::IHTMLSelectElement>(document, u"s");
  ASSERT_TRUE(form && a && b && s);
  EXPECT_EQ(form->Length(), 3);
  EXPECT_EQ(b->Value(), u"old");
  auto count = document->MutationCount();
  a->SetValue(u"x");
  EXPECT_GT(document->MutationCount(), count);
  EXPECT_EQ(b->Value(), u"copied x");
  EXPECT_EQ(a->Value(), u"x");
  s->SetValue(u"y");
  EXPECT_EQ(s->SelectedIndex(), 1);
  ASSERT_EQ(form->Length(), 4);
  EXPECT_EQ(form->Item(3).query<dom::IHTMLInputElement>()->Name(), u"added");
}

TEST(ElementRecords, ANewTaskOfTheWindowSeesWhatPageTimersChanged) {
  SKIP_WITHOUT_CHROMIUM();
  TChromiumWindow window(SharedChromium());
  // Once it sees our mark, a timer of the page changes the value: no event,
  // no change of the tree.
  auto document = window.Load(R"(<input id=b value=old>
    <script>setInterval(() => { if (b.hasAttribute('data-go')) b.value = 'later'; }, 10);</script>)");
  auto b = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Value(), u"old");
  b.query<dom::IHTMLElement>()->SetAttribute(u"data-go", Variant(u"1"));
  window.RunFor(300ms);
  EXPECT_EQ(b->Value(), u"later");
}

TEST(ElementRecords, WritesReachAPageWithoutScriptsWhenTheTaskEnds) {
  SKIP_WITHOUT_CHROMIUM();
  TChromiumWindow window(SharedChromium());
  auto document = window.Load(R"(<form><input id=a name=a value=old>
    <input id=c type=checkbox><select id=s><option>x<option>y</select></form>)");
  auto a = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"a");
  auto c = TChromiumWindow::ById<dom::IHTMLInputElement>(document, u"c");
  auto s = TChromiumWindow::ById<dom::IHTMLSelectElement>(document, u"s");
  ASSERT_TRUE(a && c && s);
  EXPECT_EQ(a->Value(), u"old");
  // The page hears the writes as a user's edits once they arrive.
  int changes = 0;
  auto sink = dom::MakeEventSink(dom::DIID_HTMLInputTextElementEvents);
  sink->Route(dom::DISPID_ONCHANGE, [&](std::span<Variant>) {
    ++changes;
    return Variant();
  });
  auto element = a.query<dom::IHTMLElement>();
  ASSERT_TRUE(sink->Connect(ComPtr<com::IUnknown>(element.get())));
  a->SetValue(u"new");
  element->SetAttribute(u"Profile field", Variant(u"Email"));
  element->Style()->SetBackgroundColor(u"yellow");
  element->SetTitle(u"bound");
  c->SetChecked(true);
  s->SetSelectedIndex(1);
  window.RunFor(300ms);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(a->Value(), u"new");
  EXPECT_EQ(element->GetAttribute(u"profile field").toWideString(), u"Email");
  EXPECT_EQ(element->Style()->BackgroundColor(), u"yellow");
  EXPECT_EQ(element->Title(), u"bound");
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(s->SelectedIndex(), 1);
  sink->Disconnect();
}

}  // namespace
}  // namespace pelmora::chromium
