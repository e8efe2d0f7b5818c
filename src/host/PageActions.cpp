/*
 * Performs user-like actions on page elements through the DOM interfaces. TypeInto picks its
 * behaviour from the first element interface the element answers to. SubmitForm prefers clicking a
 * submit control over submitting the form directly. Both report failures as CommandError, labelled
 * by DescribeElement.
 */
#include "host/PageActions.h"

#include "bho/ElementAttributes.h"
#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"
#include "platform/dom/EventHandler.h"

namespace pelmora::host {

namespace {

using com::ComPtr;

// Only these three exact lowercase spellings check a box; "On", "yes" or an empty string all clear
// it.
bool IsOn(const std::u16string& text) { return text == u"on" || text == u"true" || text == u"1"; }

// Selects the first option whose text or value equals the text exactly, then runs the list's
// onchange handler as a user's choice would. Later matching options are ignored.
void ChooseOption(const ComPtr<dom::IHTMLSelectElement>& select, const std::u16string& text) {
  for (std::int32_t i = 0, n = select->Length(); i < n; ++i) {
    auto option = select->Item(i).query<dom::IHTMLOptionElement>();
    if (!option || (option->Text() != text && option->Value() != text)) continue;
    option->SetSelected(true);
    dom::CallEventHandler(select->OnChange());
    return;
  }
  throw CommandError("the list has no item " + com::ToUtf8(text));
}

}  // namespace

// The field is focused before anything else. The interfaces are then tried in order: select, then
// text area, then input.
void TypeInto(const ComPtr<dom::IHTMLElement>& element, const std::u16string& text) {
  element->Focus();
  if (auto select = element.query<dom::IHTMLSelectElement>()) return ChooseOption(select, text);
  if (auto area = element.query<dom::IHTMLTextAreaElement>()) return area->SetValue(text);
  auto input = element.query<dom::IHTMLInputElement>();
  if (!input) throw CommandError("cannot type into " + DescribeElement(element));
  auto type = input->Type();
  if (type == u"checkbox" || type == u"radio") return input->SetChecked(IsOn(text));
  // Button-like and file inputs cannot take typed text. Every other input type gets the text as
  // its value.
  if (type == u"submit" || type == u"button" || type == u"reset" || type == u"image" ||
      type == u"file")
    throw CommandError("cannot type into " + DescribeElement(element));
  input->SetValue(text);
}

void SubmitForm(const ComPtr<dom::IHTMLElement>& element) {
  auto form = element.query<dom::IHTMLFormElement>();
  if (!form) throw CommandError(DescribeElement(element) + " is not a form");
  for (std::int32_t i = 0, n = form->Length(); i < n; ++i) {
    auto control = form->Item(i);
    if (!control) continue;
    auto type = bho::GetTypeAttribute(control);
    // An INPUT submits only as submit or image. A BUTTON submits when its type attribute is empty
    // or submit.
    bool submits = (control->TagName() == u"INPUT" && (type == u"submit" || type == u"image")) ||
                   (control->TagName() == u"BUTTON" && (type.empty() || type == u"submit"));
    if (submits) return control->Click();
  }
  // Reached only when no control in the form submits it.
  form->Submit();
}

std::string DescribeElement(const ComPtr<dom::IHTMLElement>& element) {
  // Gives the lowercased tag, then the name if non-empty, else the id. For example, <INPUT
  // name=user> gives input "user", one with only id login gives input #login, and one with neither
  // gives input.
  std::string text = com::ToUtf8(bho::AsciiLowerCase(element->TagName()));
  if (auto name = bho::GetElementAttribute(element, u"name"); name && !name->empty())
    return text + " \"" + com::ToUtf8(*name) + "\"";
  if (auto id = element->Id(); !id.empty()) return text + " #" + com::ToUtf8(id);
  return text;
}

}  // namespace pelmora::host
