#pragma once
// Everything a person or the browser has to tell what a form field asks
// for: its tag and type, name and id, autocomplete token, labels
// (IHTMLElement::LabelText), aria-label, placeholder and title, a list's
// option texts, and whether it is read-only or disabled. All of it comes
// with the engines' field records, so every engine reads the same.
#include <string>
#include <vector>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

struct TFieldSignals {
  std::u16string Tag;  // lower case
  std::u16string Type;
  std::u16string Name;
  std::u16string Id;
  std::u16string Autocomplete;
  std::u16string Label;
  std::u16string AriaLabel;
  std::u16string Placeholder;
  std::u16string Title;
  std::vector<std::u16string> Options;  // a list's option texts, trimmed
  bool ReadOnly = false;
  bool Disabled = false;
};

// The element's signals; tag, type and name as the field description read them.
TFieldSignals ReadFieldSignals(const com::ComPtr<dom::IHTMLElement>& element,
                               const std::u16string& tag, const std::u16string& type,
                               const std::u16string& name);

}  // namespace pelmora::bho
