#pragma once
// A login: a user name and a password for one site's origin, brought in from
// another password manager. It is kept as a form card of one card whose
// method is "login": the card does not know the page's form, only that it
// needs a password field and the user-name field that belongs to it, so it
// fits any form of the page that holds a password input, and the filling
// side finds the two fields by what they are rather than by their position.
// Submitted, such a form is offered for storing as a full form card, which
// later visits then use.
#include <cstdint>
#include <string>

#include "common/TransitRecords.h"

namespace pelmora {

inline constexpr char16_t kLoginMethod[] = u"login";

// How well a login fits a form that has a password field: below every
// full card that fits at all, so a card the user stored for the form wins.
inline constexpr std::int32_t kLoginScore = 1;

// The card of a login for the page origin `origin` ("https://example.com").
TTransitFormCard MakeLoginCard(const std::u16string& origin, const std::u16string& user,
                               const std::u16string& password);
bool IsLoginCard(const TTransitFormCard& card);
// The login's user name and password (empty when the card lacks them).
std::u16string LoginUser(const TTransitFormCard& card);
std::u16string LoginPassword(const TTransitFormCard& card);
// kLoginScore when the page card holds a password input, else 0.
std::int32_t LoginFit(const TTransitFormCard& page);

}  // namespace pelmora
