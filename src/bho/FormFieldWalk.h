#pragma once
// The fields of one form by position, from one walk of the form's elements.
// Filling a form pairs every card field with the page field at its position;
// walking the form once per card field would cost N² element descriptions for
// a form of N fields. The walk is kept while the document's mutation count
// says nothing changed, or changed only through the filler's own value
// writes, and is made again when anything else (a page handler adding or
// removing elements) changed the page, so the live page is what is filled.
#include <cstdint>
#include <vector>

#include "platform/dom/Document.h"
#include "platform/dom/FormElement.h"

namespace pelmora::bho {

class TFormFieldWalk {
 public:
  explicit TFormFieldWalk(com::ComPtr<dom::IHTMLFormElement> form);

  // The field counted at position (non-hidden fields before it), or null.
  com::ComPtr<dom::IHTMLElement> FieldAt(std::int32_t position);
  // Told after each write into the page. A change that may come from page
  // code (mayRunPageCode) makes the next look-up walk again; the filler's
  // own value writes and marks add and remove nothing, so the walk holds.
  void AfterWrite(bool mayRunPageCode);

 private:
  bool Stale();
  void Walk();

  com::ComPtr<dom::IHTMLFormElement> form_;
  com::ComPtr<dom::IHTMLDocument2> document_;
  std::uint64_t mutationCount_ = 0;
  bool walked_ = false;
  std::vector<com::ComPtr<dom::IHTMLElement>> fields_;
};

// Whether writing a value into this element may run code of the page (a
// click on a check box or radio button, a list's change handler, a property
// change handler), which could add or remove elements.
bool WriteRunsPageCode(const com::ComPtr<dom::IHTMLElement>& element);

}  // namespace pelmora::bho
