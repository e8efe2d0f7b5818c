/*
 * Gives each TFieldKind a display name and the profile field that answers it, from one table
 * searched by kind. The never-filled test needs no table. It compares the kind with Search, so it
 * depends on the order in which the enum declares its kinds.
 */
#include "bho/FieldKinds.h"

namespace pelmora::bho {

namespace {

// One table row: a kind, its display name and its profile field.
struct TKindInfo {
  TFieldKind kind;
  std::string_view name;
  std::u16string_view profileField;  // empty: never filled
};

// Each part of the birth date points at the one "Birth date" field. Every row from Search on has
// an empty profile field.
constexpr TKindInfo kKinds[] = {
    {TFieldKind::Unknown, "unknown", u""},
    {TFieldKind::Title, "title", u"Title"},
    {TFieldKind::FirstName, "first name", u"First name"},
    {TFieldKind::MiddleName, "middle name", u"Middle name"},
    {TFieldKind::LastName, "last name", u"Last name"},
    {TFieldKind::FullName, "full name", u"Full name"},
    {TFieldKind::BirthDate, "birth date", u"Birth date"},
    {TFieldKind::BirthDay, "day of birth", u"Birth date"},
    {TFieldKind::BirthMonth, "month of birth", u"Birth date"},
    {TFieldKind::BirthYear, "year of birth", u"Birth date"},
    {TFieldKind::Gender, "gender", u"Gender"},
    {TFieldKind::Email, "e-mail", u"E-mail"},
    {TFieldKind::Phone, "phone", u"Phone"},
    {TFieldKind::MobilePhone, "mobile phone", u"Mobile phone"},
    {TFieldKind::Fax, "fax", u"Fax"},
    {TFieldKind::WebSite, "web site", u"Web site"},
    {TFieldKind::AddressLine1, "address line 1", u"Address line 1"},
    {TFieldKind::AddressLine2, "address line 2", u"Address line 2"},
    {TFieldKind::City, "city", u"City"},
    {TFieldKind::State, "state", u"State"},
    {TFieldKind::Postcode, "postcode", u"Postcode"},
    {TFieldKind::Country, "country", u"Country"},
    {TFieldKind::Company, "company", u"Company"},
    {TFieldKind::JobTitle, "job title", u"Job title"},
    {TFieldKind::UserName, "user name", u"User name"},
    {TFieldKind::Password, "password", u"Password"},
    {TFieldKind::Search, "search", u""},
    {TFieldKind::Captcha, "captcha", u""},
    {TFieldKind::Coupon, "coupon or promo code", u""},
    {TFieldKind::Comment, "comment or message", u""},
    {TFieldKind::Subject, "subject", u""},
    {TFieldKind::Quantity, "quantity", u""},
    {TFieldKind::SecurityAnswer, "security question or answer", u""},
    {TFieldKind::Honeypot, "honeypot", u""},
    {TFieldKind::PaymentCard, "payment card", u""},
    {TFieldKind::OneTimeCode, "one-time code", u""},
};

// The search is linear and matches by kind, so the table's order does not matter here. A kind
// missing from the table gets the Unknown row, named "unknown", with no profile field.
const TKindInfo& InfoOf(TFieldKind kind) {
  for (const auto& info : kKinds)
    if (info.kind == kind) return info;
  return kKinds[0];
}

}  // namespace

// This holds for every kind declared from Search on: Password comes before Search and answers
// false, Captcha answers true. A new profile kind must therefore be declared before Search.
bool IsNeverFilled(TFieldKind kind) { return kind >= TFieldKind::Search; }

// This copies the table's view into an owned string. It is empty for Unknown and for every
// never-filled kind.
std::u16string ProfileFieldOf(TFieldKind kind) { return std::u16string(InfoOf(kind).profileField); }

std::string_view KindName(TFieldKind kind) { return InfoOf(kind).name; }

}  // namespace pelmora::bho
