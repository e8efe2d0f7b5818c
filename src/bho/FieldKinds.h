#pragma once
// What a field of a web form asks for, as the filler reads it: a profile
// field (or a part of one), something the filler must never fill, or
// nothing it knows.
#include <string>
#include <string_view>

namespace pelmora::bho {

enum class TFieldKind {
  Unknown,
  // Profile fields.
  Title,
  FirstName,
  MiddleName,
  LastName,
  FullName,
  BirthDate,
  BirthDay,    // the day of the birth date
  BirthMonth,  // its month
  BirthYear,   // its year
  Gender,
  Email,
  Phone,
  MobilePhone,
  Fax,
  WebSite,
  AddressLine1,
  AddressLine2,
  City,
  State,
  Postcode,
  Country,
  Company,
  JobTitle,
  UserName,
  Password,
  // Never filled from a profile.
  Search,
  Captcha,
  Coupon,
  Comment,
  Subject,
  Quantity,
  SecurityAnswer,
  Honeypot,
  PaymentCard,
  OneTimeCode,
};

// Whether the filler must leave a field of this kind alone.
bool IsNeverFilled(TFieldKind kind);

// The catalogue's profile field that holds the kind's value ("Birth date"
// for its parts), or empty for a kind no profile field answers.
std::u16string ProfileFieldOf(TFieldKind kind);

// The kind's name as the explanation shows it ("first name", "search").
std::string_view KindName(TFieldKind kind);

}  // namespace pelmora::bho
