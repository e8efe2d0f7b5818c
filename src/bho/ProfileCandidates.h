#pragma once
// The fields of a form a profile fill looks at, each with what it asks for
// (FieldClassifier.h): the same list fills the form and explains the fill.
#include <vector>

#include "bho/FieldClassifier.h"
#include "bho/FieldDescription.h"

namespace pelmora::bho {

struct TProfileCandidate {
  ComPtr<dom::IHTMLElement> Element;
  TFieldDescription Field;
  bool ShowsDefault = false;  // a list still showing its default choice
  TFieldClass Verdict;
};

// In the fill's order, the form's inputs, then its lists, then its text
// areas: each the user can see, but hidden inputs, buttons, file choosers
// and check boxes (a check box says yes or no to the page, never a profile
// value). A field's kind is read after the one before it in the same walk
// (a date's month after its day), and then with the form's other fields: a
// search form's fields are left alone, a field told only as a "name" is the
// last name beside a first name, the first name beside a last name. A field
// that fails is left out.
std::vector<TProfileCandidate> ProfileCandidates(const ComPtr<dom::IHTMLFormElement>& form);

}  // namespace pelmora::bho
