/*
 * Builds the form card that stands for an imported login and reads it back. MakeLoginCard writes a
 * text input and then a password input. LoginUser and LoginPassword find those two fields by kind
 * rather than by position. LoginFit answers kLoginScore only when the page card holds a password
 * input whose position is not negative.
 */
#include "common/LoginCard.h"

#include <algorithm>

namespace pelmora {

namespace {

constexpr char16_t kPasswordType[] = u"password";

bool IsPasswordInput(const TTransitField& field) {
  return field.Tag == u"input" && field.FieldType == kPasswordType;
}

TTransitField LoginField(std::int32_t position, const std::u16string& type,
                         const std::u16string& value) {
  TTransitField field;
  field.Position = position;
  field.Tag = u"input";
  field.FieldType = type;
  field.Value = value;
  return field;
}

}  // namespace

TTransitFormCard MakeLoginCard(const std::u16string& origin, const std::u16string& user,
                               const std::u16string& password) {
  TTransitFormCard card;
  card.Url = origin;
  card.Method = kLoginMethod;
  card.Active = true;
  card.Fields.push_back(LoginField(0, u"text", user));
  card.Fields.push_back(LoginField(1, kPasswordType, password));
  return card;
}

bool IsLoginCard(const TTransitFormCard& card) { return card.Method == kLoginMethod; }

// Answers the value of the first field that is not a password input, whatever its tag; in a card
// from MakeLoginCard that is the position-0 user field.
std::u16string LoginUser(const TTransitFormCard& card) {
  for (const auto& field : card.Fields)
    if (!IsPasswordInput(field)) return field.Value;
  return {};
}

std::u16string LoginPassword(const TTransitFormCard& card) {
  for (const auto& field : card.Fields)
    if (IsPasswordInput(field)) return field.Value;
  return {};
}

std::int32_t LoginFit(const TTransitFormCard& page) {
  bool hasPassword = std::any_of(page.Fields.begin(), page.Fields.end(), [](const auto& field) {
    return field.Position >= 0 && IsPasswordInput(field);
  });
  return hasPassword ? kLoginScore : 0;
}

}  // namespace pelmora
