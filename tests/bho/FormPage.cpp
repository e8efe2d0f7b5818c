/*
 * Builds the test page: the constructor loads markup into the fixture window and keeps its
 * document, and every look-up goes through that document by form index or element id. The typed
 * look-ups query the element found by id, so a missing id is reported once, in Element. Press and
 * ChooseOption fire on the native element the events that a user's action brings. TCallCounter
 * puts a counting handler on an element's event property.
 */
#include "FormPage.h"

#include <gtest/gtest.h>

#include "engines/native/Element.h"
#include "platform/dom/EventHandler.h"

namespace pelmora::test {

// Throws rather than failing an expectation, because every other helper reads the document.
TFormPage::TFormPage(const std::string& html) : document_(window.LoadHtml(html)) {
  if (!document_) throw std::runtime_error("the test page did not load");
}

ComPtr<dom::IHTMLFormElement> TFormPage::Form(int index) const {
  auto form = document_->Forms()->Item(index);
  // Reports a missing form without stopping the test.
  EXPECT_TRUE(form) << "no form " << index;
  return form.query<dom::IHTMLFormElement>();
}

ComPtr<dom::IHTMLElement> TFormPage::Element(const std::u16string& id) const {
  auto element = pelmora::testing::TPageFixture::ById(document_, id);
  EXPECT_TRUE(element) << "no element " << com::ToUtf8(id);
  return element;
}

ComPtr<dom::IHTMLInputElement> TFormPage::Input(const std::u16string& id) const {
  return Element(id).query<dom::IHTMLInputElement>();
}

ComPtr<dom::IHTMLSelectElement> TFormPage::Select(const std::u16string& id) const {
  return Element(id).query<dom::IHTMLSelectElement>();
}

ComPtr<dom::IHTMLTextAreaElement> TFormPage::TextArea(const std::u16string& id) const {
  return Element(id).query<dom::IHTMLTextAreaElement>();
}

void TFormPage::SetValue(const std::u16string& id, const std::u16string& value) const {
  // An input with the id takes the value first; any other id is taken for a text area.
  if (auto input = Input(id)) return input->SetValue(value);
  TextArea(id)->SetValue(value);
}

void TFormPage::Press(const std::u16string& id) const {
  // The mouse-down is fired on the native element before the click, as a user's press comes; the
  // element is looked up again for the click.
  static_cast<native::TElement*>(Element(id).get())->FireEvent(u"mousedown", true);
  Element(id)->Click();
}

void TFormPage::ChooseOption(const std::u16string& id, int index) const {
  Select(id)->Item(index).query<dom::IHTMLOptionElement>()->SetSelected(true);
  // The change event is fired after the option is selected, so its handlers read the new state.
  static_cast<native::TElement*>(Element(id).get())->FireEvent(u"change", true);
}

// For three options with only the second selected, the result is "010".
std::string TFormPage::Selection(const std::u16string& id) const {
  auto select = Select(id);
  std::string states;
  for (std::int32_t i = 0, n = select->Length(); i < n; ++i) {
    states += select->Item(i).query<dom::IHTMLOptionElement>()->Selected() ? '1' : '0';
  }
  return states;
}

void TCallCounter::InstallOn(const ComPtr<dom::IHTMLElement>& element,
                             const std::u16string& event) {
  // The handler captures this, so the counter must outlive the element's handler; it returns true
  // after each count.
  element->SetEventHandler(event,
                           com::Variant(com::ComPtr<com::IUnknown>(dom::MakeEventHandler([this] {
                             ++count;
                             return true;
                           }))));
}

}  // namespace pelmora::test
