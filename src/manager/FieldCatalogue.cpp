/*
 * Maps page field names to built-in profile fields. FoldFieldName reduces a name to case-folded
 * letters and digits; BuiltInFieldFor compares that key with kNames, then tries the trailing words
 * of the name, then the input type against kTypes, and the first hit wins. IsCredentialField uses
 * the same lookup with no type. DefaultProfileFields hands out kFields as it stands.
 */
#include "manager/FieldCatalogue.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <vector>

#include "common/NameWords.h"
#include "platform/com/WideText.h"

namespace pelmora::manager {

namespace {

// Returned unchanged by DefaultProfileFields, so this order and these groups are the ones a new
// vault starts with.
constexpr CatalogueField kFields[] = {
    {"Title", "Personal"},          {"First name", "Personal"},     {"Middle name", "Personal"},
    {"Last name", "Personal"},      {"Full name", "Personal"},      {"Birth date", "Personal"},
    {"Gender", "Personal"},         {"E-mail", "Contact"},          {"Phone", "Contact"},
    {"Mobile phone", "Contact"},    {"Fax", "Contact"},             {"Web site", "Contact"},
    {"Address line 1", "Address"},  {"Address line 2", "Address"},  {"City", "Address"},
    {"State", "Address"},           {"Postcode", "Address"},        {"Country", "Address"},
    {"Company", "Work"},            {"Job title", "Work"},          {"User name", "Account"},
    {kPasswordField, "Account"},
};

// One entry maps a folded page name to a field name from kFields; the first entry whose folded
// text matches wins.
struct NameRule {
  std::string_view folded;  // FoldFieldName of a page field name
  std::string_view field;
  // Too ambiguous to stand for the field as the last word of a longer name
  // ("boarding_pass", "max_cap").
  bool wholeNameOnly = false;
};

// Exact folded names, several languages (English, German, French, Spanish,
// Italian, Dutch, Portuguese, Russian transliterated and Cyrillic).
constexpr NameRule kNames[] = {
    {"firstname", "First name"},   {"fname", "First name"},        {"givenname", "First name"},
    {"forename", "First name"},    {"vorname", "First name"},      {"prenom", "First name"},
    {"prénom", "First name"},      {"nombre", "First name"},       {"nome", "First name"},
    {"voornaam", "First name"},    {"имя", "First name"},          {"imya", "First name"},
    {"lastname", "Last name"},     {"lname", "Last name"},         {"surname", "Last name"},
    {"familyname", "Last name"},   {"nachname", "Last name"},      {"familienname", "Last name"},
    {"nom", "Last name"},          {"nomdefamille", "Last name"},  {"apellido", "Last name"},
    {"apellidos", "Last name"},    {"cognome", "Last name"},       {"achternaam", "Last name"},
    {"sobrenome", "Last name"},    {"фамилия", "Last name"},       {"familiya", "Last name"},
    {"middlename", "Middle name"}, {"fullname", "Full name"},      {"name", "Full name"},
    {"yourname", "Full name"},     {"vollständigername", "Full name"}, {"nomcomplet", "Full name"},
    {"email", "E-mail"},           {"emailaddress", "E-mail"},     {"mail", "E-mail"},
    {"courriel", "E-mail"},        {"correo", "E-mail"},           {"correoelectronico", "E-mail"},
    {"posta", "E-mail"},           {"epost", "E-mail"},            {"почта", "E-mail"},
    {"phone", "Phone"},            {"telephone", "Phone"},         {"tel", "Phone"},
    {"phonenumber", "Phone"},      {"telefon", "Phone"},           {"téléphone", "Phone"},
    {"telefono", "Phone"},         {"teléfono", "Phone"},          {"telefoon", "Phone"},
    {"телефон", "Phone"},          {"mobile", "Mobile phone"},     {"mobilephone", "Mobile phone"},
    {"cellphone", "Mobile phone"}, {"handy", "Mobile phone"},      {"portable", "Mobile phone"},
    {"movil", "Mobile phone"},     {"cellulare", "Mobile phone"},  {"fax", "Fax"},
    {"website", "Web site"},       {"homepage", "Web site"},       {"url", "Web site"},
    {"address", "Address line 1"}, {"address1", "Address line 1"}, {"addressline1", "Address line 1"},
    {"street", "Address line 1"},  {"streetaddress", "Address line 1"}, {"strasse", "Address line 1"},
    {"straße", "Address line 1"},  {"adresse", "Address line 1"},  {"direccion", "Address line 1"},
    {"dirección", "Address line 1"}, {"indirizzo", "Address line 1"}, {"adres", "Address line 1"},
    {"straat", "Address line 1"},  {"адрес", "Address line 1"},    {"address2", "Address line 2"},
    {"addressline2", "Address line 2"}, {"city", "City"},          {"town", "City"},
    {"ort", "City"},               {"stadt", "City"},              {"ville", "City"},
    {"ciudad", "City"},            {"città", "City"},              {"citta", "City"},
    {"plaats", "City"},            {"cidade", "City"},             {"город", "City"},
    {"state", "State"},            {"province", "State"},          {"region", "State"},
    {"bundesland", "State"},       {"provincia", "State"},         {"zip", "Postcode"},
    {"zipcode", "Postcode"},       {"postcode", "Postcode"},       {"postalcode", "Postcode"},
    {"plz", "Postcode"},           {"postleitzahl", "Postcode"},   {"codepostal", "Postcode"},
    {"cp", "Postcode", true},      {"codigopostal", "Postcode"},   {"cap", "Postcode", true},
    {"postcodenl", "Postcode"},    {"индекс", "Postcode"},         {"country", "Country"},
    {"land", "Country"},           {"pays", "Country"},            {"pais", "Country"},
    {"país", "Country"},           {"paese", "Country"},           {"страна", "Country"},
    {"company", "Company"},        {"companyname", "Company"},     {"organization", "Company"},    {"organisation", "Company"},
    {"firma", "Company"},          {"unternehmen", "Company"},     {"societe", "Company"},
    {"société", "Company"},        {"empresa", "Company"},         {"azienda", "Company"},
    {"bedrijf", "Company"},        {"компания", "Company"},        {"jobtitle", "Job title"},
    {"position", "Job title"},     {"username", "User name"},      {"user", "User name"},
    {"login", "User name"},        {"userid", "User name"},        {"benutzername", "User name"},
    {"benutzer", "User name"},     {"identifiant", "User name"},   {"usuario", "User name"},
    {"utente", "User name"},       {"gebruikersnaam", "User name"}, {"логин", "User name"},
    {"password", "Password"},      {"passwd", "Password"},         {"pass", "Password", true},
    {"pwd", "Password"},           {"passwort", "Password"},       {"kennwort", "Password"},
    {"motdepasse", "Password"},    {"contraseña", "Password"},     {"contrasena", "Password"},
    {"wachtwoord", "Password"},    {"пароль", "Password"},         {"birthdate", "Birth date"},
    {"birthday", "Birth date"},    {"dob", "Birth date"},          {"dateofbirth", "Birth date"},
    {"geburtsdatum", "Birth date"}, {"datedenaissance", "Birth date"}, {"fechadenacimiento", "Birth date"},
    {"title", "Title"},            {"salutation", "Title"},        {"anrede", "Title"},
    {"civilite", "Title"},         {"civilité", "Title"},          {"gender", "Gender"},
    {"sex", "Gender"},             {"geschlecht", "Gender"},       {"sexe", "Gender"},
};

// Input types that name their field on their own.
constexpr NameRule kTypes[] = {
    {"email", "E-mail"}, {"tel", "Phone"}, {"url", "Web site"}, {"password", "Password"}};

// The words of a page field name, folded (common/NameWords.h); digits stay
// with the word before them ("address1").
std::vector<std::string> FieldNameWords(const std::string& name) {
  // The name goes through UTF-16 for the shared splitter and back to UTF-8 word by word.
  std::vector<std::string> words;
  for (const auto& word : SplitNameWords(com::ToWide(name), TDigitWords::Attached))
    words.push_back(com::ToUtf8(word));
  return words;
}

}  // namespace

std::span<const CatalogueField> DefaultProfileFields() { return kFields; }

// Full case folding runs first, then only code points ICU calls letters or digits are kept:
// "E-Mail Address" becomes "emailaddress".
std::string FoldFieldName(const std::string& name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  text.foldCase();
  icu::UnicodeString kept;
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    if (u_isalnum(c)) kept.append(c);
    // Steps by whole code points, so both halves of a surrogate pair are read as one character and
    // kept or dropped together.
    i += U16_LENGTH(c);
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

// Three passes in order: the whole folded name, the trailing words, then the type; a name that
// matches in any way beats its type.
std::string BuiltInFieldFor(const std::string& name, const std::string& type) {
  std::string folded = FoldFieldName(name);
  for (const auto& rule : kNames) {
    if (rule.folded == folded) return std::string(rule.field);
  }
  // A known name as the last words of a longer one ("billing_email",
  // "customer[first_name]", "billingEmail"), never as the end of a word
  // ("compass"); the most words that match win ("customerFirstName").
  std::vector<std::string> words = FieldNameWords(name);
  // A smaller first gives a longer tail, so the longest matching tail wins: for words customer,
  // first, name, first = 1 gives "firstname" (First name) before first = 2 gives "name" (Full
  // name). The whole name was already tried above, so first starts at 1.
  for (std::size_t first = 1; first < words.size(); ++first) {
    std::string tail;
    for (std::size_t i = first; i < words.size(); ++i) tail += words[i];
    for (const auto& rule : kNames) {
      // Entries marked wholeNameOnly never match a tail, so "boarding_pass" does not become
      // Password.
      if (!rule.wholeNameOnly && rule.folded == tail) return std::string(rule.field);
    }
  }
  std::string foldedType = FoldFieldName(type);
  for (const auto& rule : kTypes) {
    if (rule.folded == foldedType) return std::string(rule.field);
  }
  // Empty when neither name nor type is known.
  return {};
}

bool IsCredentialField(const std::string& fieldName) {
  // With an empty type only the name decides: "Bank password" splits to bank, password and its
  // tail "password" gives the password field.
  return BuiltInFieldFor(fieldName, {}) == kPasswordField;
}

}  // namespace pelmora::manager
