#pragma once
// Putting one value into one page field, the way a user would: text fields
// take the text, check boxes and radio buttons are clicked into the wanted
// state (so the page's click handlers run), lists select matching options.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Lexicon.h"
#include "common/TransitRecords.h"
#include "platform/dom/Element.h"
#include "platform/dom/InputElement.h"
#include "platform/dom/TextAreaElement.h"

namespace pelmora::bho {

using Alternatives = std::vector<std::u16string>;

// Dispatches on the element's tag ("input", "select", "textarea"); any other
// element answers false.
bool FillElement(const com::ComPtr<dom::IHTMLElement>& element, std::int32_t kind,
                 const std::u16string& value, const Alternatives& alternatives,
                 const TLexicon& lexicon);

// Check box: clicked when its state differs from (value == "true"). Radio
// button: clicked when unchecked and value is "true"; never unchecked. Text
// fields: the value, or the first alternative when it is empty, cut to the
// field's maximum length. Any other type answers false and is left alone.
bool FillInputElement(const com::ComPtr<dom::IHTMLInputElement>& input, std::int32_t kind,
                      const std::u16string& value, const Alternatives& alternatives);

// Kinds keywords and synonyms put the first alternative; any other kind the value.
bool FillTextAreaElement(const com::ComPtr<dom::IHTMLTextAreaElement>& textArea, std::int32_t kind,
                         const std::u16string& value, const Alternatives& alternatives);

}  // namespace pelmora::bho
