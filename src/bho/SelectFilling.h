#pragma once
// Selecting the options of a page list from a value: directly by option text
// or value, by keywords found as whole words in the option texts, or through
// the lexicon's synonyms. A programmatic selection of a single-selection list
// runs the list's change handler, as the user's own choice would.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Lexicon.h"
#include "common/TransitRecords.h"
#include "platform/dom/SelectElement.h"

namespace pelmora::bho {

// True when the wanted option or options were selected (see docs/filling.md
// for the order of the direct, keyword and synonym attempts).
bool FillSelectElement(const com::ComPtr<dom::IHTMLSelectElement>& select, std::int32_t kind,
                       const std::u16string& value, const std::vector<std::u16string>& alternatives,
                       const TLexicon& lexicon);

// Sets the option's selected state. When it becomes selected and fire is set,
// the list's change handler is run as its click handler (the saved click
// handler is put back afterwards); failures of that step are ignored.
void SetOptionSelected(const com::ComPtr<dom::IHTMLSelectElement>& select,
                       const com::ComPtr<dom::IHTMLOptionElement>& option, bool selected,
                       bool fire);

// True when the list has a change handler that a selection would run.
bool HasChangeHandler(const com::ComPtr<dom::IHTMLSelectElement>& select);

// Deselects every option, then empties the list's value.
void ClearSelectElement(const com::ComPtr<dom::IHTMLSelectElement>& select);

// The list's options in list order.
std::vector<com::ComPtr<dom::IHTMLOptionElement>> ListOptions(
    const com::ComPtr<dom::IHTMLSelectElement>& select);

}  // namespace pelmora::bho
