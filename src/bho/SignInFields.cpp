/*
 * Walks a form's elements in document order to pick out its sign-in pair, then fills that pair
 * from a login card. FindSignInFields remembers the latest visible user-name candidate and ties it
 * to the first visible password it meets. FillSignInForm calls it, fills the user name first and
 * the password second through FillOne, and has FillOne mark each filled element in the caller's
 * tracker. Both run under Guarded with their own site codes.
 */
#include "bho/SignInFields.h"

#include "bho/FieldBinding.h"
#include "bho/FieldDescription.h"
#include "bho/FieldFilling.h"
#include "bho/RequireInterface.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "common/LoginCard.h"

namespace pelmora::bho {

namespace {

// Phone numbers sign in on many sites, so a phone field can be the user name.
bool TakesUserName(const TFieldDescription& field) {
  return field.Tag == u"input" &&
         (field.Type == u"text" || field.Type == u"email" || field.Type == u"tel");
}

bool IsPassword(const TFieldDescription& field) {
  return field.Tag == u"input" && field.Type == u"password";
}

bool FillOne(const com::ComPtr<dom::IHTMLElement>& element, const std::u16string& value,
             TElementChangingTracker& tracker) {
  // False when FillInputElement refuses the value; the element is marked in the tracker only after
  // a successful fill.
  if (!FillInputElement(RequireInterface<dom::IHTMLInputElement>(element), vkPlain, value, {}))
    return false;
  MarkFieldBinding(element, u"", &tracker);
  return true;
}

}  // namespace

TSignInFields FindSignInFields(const com::ComPtr<dom::IHTMLFormElement>& form) {
  return Guarded(site::kFindSignInFields, [&] {
    TSignInFields found;
    com::ComPtr<dom::IHTMLElement> lastUser;
    // The element count is read once, before the walk starts.
    for (std::int32_t i = 0, n = form->Length(); i < n; ++i) {
      com::ComPtr<dom::IHTMLElement> element = form->Item(i);
      if (!element) continue;
      TFieldDescription field = DescribeElement(element);
      bool password = IsPassword(field);
      if (!password && !TakesUserName(field)) continue;
      // Visibility is checked only after the type test, so a hidden input neither becomes lastUser
      // nor counts as a password.
      if (!element->IsVisibleToUser()) continue;
      if (!password) {
        lastUser = element;
        continue;
      }
      // Example: text, password, password gives an empty result here, so FillSignInForm finds no
      // password and reports the fill incomplete.
      if (found.Password) return TSignInFields{};  // a second password: a new one is asked for
      found.Password = element;
      // lastUser stays null when no candidate came before; a user-name input after the password is
      // never taken.
      found.User = lastUser;
    }
    return found;
  });
}

TCardFillResult FillSignInForm(const com::ComPtr<dom::IHTMLFormElement>& form,
                               const TTransitFormCard& login, TElementChangingTracker& tracker) {
  return Guarded(site::kFillSignInForm, [&] {
    TCardFillResult result;
    TSignInFields fields = FindSignInFields(form);
    std::u16string user = LoginUser(login);
    std::u16string password = LoginPassword(login);
    if (!fields.Password || password.empty()) {
      result.Complete = false;
      return result;
    }
    // A missing user field or an empty user name counts as done; the password is filled even when
    // the user name failed.
    bool userIn = !fields.User || user.empty() || FillOne(fields.User, user, tracker);
    bool passwordIn = FillOne(fields.Password, password, tracker);
    // Example: the form has a user field but the login has no user name; the password goes in,
    // userIn is true, yet Complete is false.
    result.Complete = userIn && passwordIn && !(fields.User && user.empty());
    return result;
  });
}

}  // namespace pelmora::bho
