#pragma once
// The sign-in fields of a live form, for a login brought in from another
// password manager (common/LoginCard.h), which knows no field names or
// positions: the form's one visible password input, and the nearest
// visible text, e-mail or phone input before it, which is the user name or
// e-mail that belongs to that password. A form with two visible password
// inputs asks for a new password (a sign-up or a change) and is no sign-in
// form; a form whose password is hidden waits for the user.
#include "bho/ElementChangingTracker.h"
#include "bho/FormFilling.h"
#include "common/TransitRecords.h"
#include "platform/dom/FormElement.h"

namespace pelmora::bho {

struct TSignInFields {
  com::ComPtr<dom::IHTMLElement> User;      // null when none comes before the password
  com::ComPtr<dom::IHTMLElement> Password;  // null when the form is no sign-in form
};

TSignInFields FindSignInFields(const com::ComPtr<dom::IHTMLFormElement>& form);

// Puts the login's user name and password into the form's sign-in fields and
// nothing else. Complete when the password went in and so did the user name,
// unless the form asks for none (a password step of its own).
TCardFillResult FillSignInForm(const com::ComPtr<dom::IHTMLFormElement>& form,
                               const TTransitFormCard& login, TElementChangingTracker& tracker);

}  // namespace pelmora::bho
