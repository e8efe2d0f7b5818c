#pragma once
// Finding the element of a recorded click again on a page that may have
// changed since: a link by its address and text, a button by its value and
// name. How sure the search is travels with the element it found.
#include <cstdint>
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

using com::ComPtr;

enum TMatchResult : std::uint8_t {
  mrNotFound = 0,
  mrAmbiguous = 1,    // several candidates fit equally; no element is given
  mrNameChanged = 2,  // found by its address or value, but its text or name differs
  mrFound = 3,
};

struct TRecordedMatch {
  TMatchResult Result = mrNotFound;
  ComPtr<dom::IHTMLElement> Element;
};

// Collects the candidates of a button search. Receive answers whether the
// search should go on: it stops only at an element whose value and name both
// match.
class TEnumReceiver {
 public:
  TEnumReceiver(std::u16string value, std::u16string name)
      : Value(std::move(value)), Name(std::move(name)) {}
  bool Receive(const std::u16string& name, const std::u16string& value,
               const ComPtr<dom::IHTMLElement>& element);
  TRecordedMatch Result() const;

 private:
  std::u16string Value;
  std::u16string Name;
  ComPtr<dom::IHTMLElement> Found;
  int ValueOnlyCount = 0;
  int NameOnlyCount = 0;
};

// The recorded step's element on the browser's page (frames included):
// tag "a" a link, "button" a BUTTON element, "input" with type "button" an
// input button; any other step finds nothing.
TRecordedMatch FindRecordedElement(const ComPtr<dom::IWebBrowser2>& browser,
                                   const std::u16string& tag, const std::u16string& type,
                                   const std::u16string& name, const std::u16string& value);
// A link whose address (without "www.", letter case aside) and text (letter
// case aside) are the recorded ones.
TRecordedMatch FindRecordedLink(const ComPtr<dom::IWebBrowser2>& browser,
                                const std::u16string& name, const std::u16string& value);
// A button of the interface whose value and name are the recorded ones.
TRecordedMatch FindRecordedButton(const ComPtr<dom::IWebBrowser2>& browser, const com::IID& iid,
                                  const std::u16string& name, const std::u16string& value);

}  // namespace pelmora::bho
