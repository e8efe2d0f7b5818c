#pragma once
// A page of the embedded browser built from markup, with the look-ups the
// filling tests use: forms, typed fields by id, option states, and the
// user's own typing and choosing.
#include <string>

#include "platform/dom/Dom.h"
#include "support/PageFixture.h"

namespace pelmora::test {

using com::ComPtr;

class TFormPage {
 public:
  explicit TFormPage(const std::string& html);

  const ComPtr<dom::IHTMLDocument2>& Document() const { return document_; }
  ComPtr<dom::IHTMLFormElement> Form(int index = 0) const;
  // The element with the id; fails the test when there is none.
  ComPtr<dom::IHTMLElement> Element(const std::u16string& id) const;
  ComPtr<dom::IHTMLInputElement> Input(const std::u16string& id) const;
  ComPtr<dom::IHTMLSelectElement> Select(const std::u16string& id) const;
  ComPtr<dom::IHTMLTextAreaElement> TextArea(const std::u16string& id) const;
  // Sets the value of the input or text area with the id, as typing does.
  void SetValue(const std::u16string& id, const std::u16string& value) const;
  // Presses the element as the user does: the mouse goes down on it, then
  // it is clicked.
  void Press(const std::u16string& id) const;
  // Selects the list's option as the user does: the list's change event follows.
  void ChooseOption(const std::u16string& id, int index) const;
  // The selected state of every option of the list, as '1' and '0'.
  std::string Selection(const std::u16string& id) const;

  // The window the page lives in (its requests, its event log).
  pelmora::testing::TPageFixture window;

 private:
  ComPtr<dom::IHTMLDocument2> document_;
};

// Counts the calls of a handler installed on an element's handler property.
class TCallCounter {
 public:
  // Installs on element's event ("onclick", "onchange", ...).
  void InstallOn(const ComPtr<dom::IHTMLElement>& element, const std::u16string& event);
  int count = 0;
};

}  // namespace pelmora::test
