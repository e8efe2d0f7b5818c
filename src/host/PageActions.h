#pragma once
// What a user does to a page, done through the object model as a user's
// actions would be: focus, typing into a field, choosing a list item,
// submitting a form.
#include <string>

#include "platform/dom/Dom.h"

namespace pelmora::host {

// Focuses the field and puts the text in: an edit or text area gets it as its
// value, a check box or radio button is checked by "on"/"true"/"1" and
// cleared otherwise, a list selects the option whose text or value is the
// text (its onchange handler runs, as for a user's choice). Throws
// CommandError for another element or a missing option.
void TypeInto(const com::ComPtr<dom::IHTMLElement>& element, const std::u16string& text);

// Submits the form as a user does: clicks its first submit control, or, when
// it has none, submits it (as pressing Enter in a field does).
void SubmitForm(const com::ComPtr<dom::IHTMLElement>& form);

// A short description of an element for the console: tag, name or id.
std::string DescribeElement(const com::ComPtr<dom::IHTMLElement>& element);

}  // namespace pelmora::host
