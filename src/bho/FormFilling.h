#pragma once
// Applying a stored form card to a page form: each stored field is paired
// with the page field at its position; tag, type and name must agree; the
// field is filled and marked as bound to its profile field; and the control
// that submitted the form when the card was stored is found again. A
// password is never put into a field the user cannot see: the card is then
// incomplete, so the form is not sent automatically.
#include "bho/ElementChangingTracker.h"
#include "common/Lexicon.h"
#include "common/TransitRecords.h"
#include "platform/dom/FormElement.h"

namespace pelmora::bho {

struct TCardFillResult {
  // Every positioned card field found its page field and took its value.
  bool Complete = true;
  // The page element of the card's clicked field, or null.
  com::ComPtr<dom::IHTMLElement> SubmitElement;
};

TCardFillResult FillFormFromCard(const com::ComPtr<dom::IHTMLFormElement>& form,
                                 const TTransitFormCard& card, TElementChangingTracker& tracker,
                                 const TLexicon& lexicon);

}  // namespace pelmora::bho
