/*
 * Checks MarkFieldBinding and its TElementChangingTracker on pages loaded by TFormPage. Marking
 * sets a title, the profile field attribute and a light blue background, and connects an event
 * sink that removes all three at the first real change of the field's value. The tracker keeps
 * every sink it made and numbers them from one within that tracker. The element stores its current
 * sink's number in an attribute that SinkIdOf reads back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FormPage.h"
#include "bho/ElementChangingTracker.h"
#include "bho/FormItem.h"

namespace {

using namespace pelmora;
using namespace pelmora::bho;
using pelmora::test::TFormPage;

// All three traces of a binding must be present together. Unmarked needs all three cleared, with
// the attribute reading back as an empty string.
bool Marked(const com::ComPtr<dom::IHTMLElement>& element) {
  return element->Title() == u"bind with <Email>" &&
         element->GetAttribute(kProfileFieldAttribute) == com::Variant(u"Email") &&
         element->Style()->BackgroundColor() == u"lightblue";
}

bool Unmarked(const com::ComPtr<dom::IHTMLElement>& element) {
  return element->Title().empty() &&
         element->GetAttribute(kProfileFieldAttribute) == com::Variant(u"") &&
         element->Style()->BackgroundColor().empty();
}

// Counts the sinks still connected. A sink is disconnected once it has removed its mark or once a
// newer marking replaced it.
std::size_t ConnectedSinks(const TElementChangingTracker& tracker) {
  return static_cast<std::size_t>(
      std::count_if(tracker.Sinks.begin(), tracker.Sinks.end(),
                    [](const auto& sink) { return sink->Connected(); }));
}

TEST(ChangeTracking, TheFirstRealChangeOfATextRemovesTheMark) {
  // Both kinds of text field, input and textarea, must behave alike.
  for (const char* field :
       {"<input id=f value=a@b.example>", "<textarea id=f>a@b.example</textarea>"}) {
    TFormPage page(std::string("<form>") + field + "</form>");
    auto element = page.Element(u"f");
    TElementChangingTracker tracker;
    MarkFieldBinding(element, u"Email", &tracker);
    ASSERT_TRUE(Marked(element)) << field;
    page.SetValue(u"f", u"a@b.example");  // a property change that leaves the value as it was
    EXPECT_TRUE(Marked(element)) << field;
    // Dropping one character is a real change: the mark goes and the sink disconnects.
    page.SetValue(u"f", u"a@b.exampl");
    EXPECT_TRUE(Unmarked(element)) << field;
    EXPECT_EQ(ConnectedSinks(tracker), 0u) << field;
  }
}

TEST(ChangeTracking, AListLosesItsMarkAtItsFirstChange) {
  TFormPage page("<form><select id=s><option>a<option>b</select></form>");
  TElementChangingTracker tracker;
  MarkFieldBinding(page.Element(u"s"), u"Email", &tracker);
  page.Element(u"s")->Click();  // a click changes nothing
  EXPECT_TRUE(Marked(page.Element(u"s")));
  page.ChooseOption(u"s", 1);  // the user's own choice raises onchange
  EXPECT_TRUE(Unmarked(page.Element(u"s")));
}

TEST(ChangeTracking, ACheckBoxKeepsItsMarkWhenClicked) {
  TFormPage page("<form><input id=c type=checkbox value=yes></form>");
  TElementChangingTracker tracker;
  MarkFieldBinding(page.Element(u"c"), u"Email", &tracker);
  page.Element(u"c")->Click();
  EXPECT_TRUE(Marked(page.Element(u"c")));  // its value property did not change
}

TEST(ChangeTracking, MarkingTwiceLeavesOneConnectedSinkWithTheNewerNumber) {
  TFormPage page("<form><input id=f></form>");
  TElementChangingTracker tracker;
  MarkFieldBinding(page.Element(u"f"), u"Email", &tracker);
  MarkFieldBinding(page.Element(u"f"), u"Email", &tracker);
  EXPECT_EQ(tracker.Sinks.size(), 2u);  // the first stays, disconnected
  EXPECT_EQ(ConnectedSinks(tracker), 1u);
  // The replaced sink reads -1, while the element's attribute carries the newer sink's number, 2.
  EXPECT_EQ(tracker.Sinks[0]->GetSinkId(), -1);
  EXPECT_EQ(tracker.Sinks[1]->GetSinkId(), 2);
  EXPECT_EQ(SinkIdOf(page.Element(u"f")->GetAttribute(kSinkIdAttribute)), 2);
}

TEST(ChangeTracking, EachFormItemNumbersItsOwnSinksFromOne) {
  TFormPage page("<form><input id=a><input id=b></form><form><input id=c></form>");
  TFormItem first, second;
  // Each TFormItem owns its own tracker. b therefore gets 2 as the second sink of the first item,
  // while c starts again at 1.
  MarkFieldBinding(page.Element(u"a"), u"Email", &first.ChangeTracker());
  MarkFieldBinding(page.Element(u"b"), u"Email", &first.ChangeTracker());
  MarkFieldBinding(page.Element(u"c"), u"Email", &second.ChangeTracker());
  EXPECT_EQ(SinkIdOf(page.Element(u"b")->GetAttribute(kSinkIdAttribute)), 2);
  EXPECT_EQ(SinkIdOf(page.Element(u"c")->GetAttribute(kSinkIdAttribute)), 1);
}

// A button raises no value change, so it gets the visible mark but no sink is created for it.
TEST(ChangeTracking, AnElementWithoutEventsIsMarkedButNotWatched) {
  TFormPage page("<form><button id=b>go</button></form>");
  TElementChangingTracker tracker;
  MarkFieldBinding(page.Element(u"b"), u"Email", &tracker);
  EXPECT_TRUE(Marked(page.Element(u"b")));
  EXPECT_TRUE(tracker.Sinks.empty());
}

// SinkIdOf takes integers and strings made only of digits. A trailing letter, a null Variant or an
// empty one gives -1.
TEST(SinkIdOf, ReadsNumbersOnly) {
  EXPECT_EQ(SinkIdOf(com::Variant(7)), 7);
  EXPECT_EQ(SinkIdOf(com::Variant(u"12")), 12);
  EXPECT_EQ(SinkIdOf(com::Variant(u"12x")), -1);
  EXPECT_EQ(SinkIdOf(com::Variant(com::Null{})), -1);
  EXPECT_EQ(SinkIdOf(com::Variant()), -1);
}

}  // namespace
