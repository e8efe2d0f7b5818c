#pragma once
// How the system sees one field of a web form: only INPUT, SELECT and
// TEXTAREA elements are fields; a field is known by its name, tag, type and
// value. Failures of the page are reported and passed on to the caller.
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::bho {

using com::ComPtr;

struct TFieldDescription {
  std::u16string Name;
  std::u16string Tag;  // "input", "select", "textarea"; empty for a non-field
  std::u16string Type;
  std::u16string Value;
};

TFieldDescription DescribeElement(const ComPtr<dom::IHTMLElement>& element);
// Check boxes and radio buttons describe as "true" or "false".
TFieldDescription DescribeInputElement(const ComPtr<dom::IHTMLInputElement>& input);
// The selected options' values (or trimmed texts) as comma text; the flag
// is the default-selected state of the last option that contributed.
TFieldDescription DescribeSelectElement(const ComPtr<dom::IHTMLSelectElement>& select,
                                        bool& isDefault);
TFieldDescription DescribeTextAreaElement(const ComPtr<dom::IHTMLTextAreaElement>& textArea);
// The texts (untrimmed) of the selected options as comma text; empty when
// none is selected.
std::u16string GetSelectedOptionTexts(const ComPtr<dom::IHTMLSelectElement>& select);

}  // namespace pelmora::bho
