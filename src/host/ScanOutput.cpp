/*
 * Builds the JSON for a scanned form and for its profile-fill choices, and prints that JSON back
 * as console text. The printers read exactly the keys the builders write. This lets scan collect
 * JSON once and then either dump it or print it. Password values are masked here, before they
 * reach either output.
 */
#include "host/ScanOutput.h"

#include <iostream>

#include "bho/FormFields.h"
#include "bho/ProfileCandidates.h"

namespace pelmora::host {

namespace {

// Masks only input fields of type password, and only when values are not revealed. The mask has
// one star per character: three BMP characters plus one emoji, five code units in all, become
// "****".
std::u16string ShownValue(const TTransitField& field, TSecretValues secrets) {
  if (secrets == TSecretValues::Revealed || field.Tag != u"input" || field.FieldType != u"password")
    return field.Value;
  std::size_t characters = 0;
  for (char16_t unit : field.Value)
    if (unit < 0xDC00 || unit > 0xDFFF) ++characters;  // a surrogate pair is one character
  return std::u16string(characters, u'*');
}

}  // namespace

Json ScannedFormJson(const bho::TScannedForm& form, TSecretValues secrets) {
  std::vector<TTransitField> fields;
  // The fields are read from the live form at the moment of the call.
  bho::ReadFormFields(form.Form, nullptr, fields);
  Json entry = {{"formId", form.FormId},
                {"documentUrl", WideToJson(form.DocumentUrl)},
                {"action", WideToJson(form.ActionUrl)},
                {"method", WideToJson(form.Method)},
                {"fields", Json::array()}};
  for (const auto& field : fields) {
    // One object per field, in the order ReadFormFields gave. "value" is the shown value, masked
    // as ShownValue decides.
    entry["fields"].push_back({{"position", field.Position},
                               {"name", WideToJson(field.Name)},
                               {"tag", WideToJson(field.Tag)},
                               {"fieldType", WideToJson(field.FieldType)},
                               {"profileField", WideToJson(field.ProfileField)},
                               {"value", WideToJson(ShownValue(field, secrets))}});
  }
  return entry;
}

Json ProfileChoicesJson(const bho::TScannedForm& form) {
  Json choices = Json::array();
  for (const auto& candidate : bho::ProfileCandidates(form.Form)) {
    choices.push_back({{"name", WideToJson(candidate.Field.Name)},
                       {"tag", WideToJson(candidate.Field.Tag)},
                       {"fieldType", WideToJson(candidate.Field.Tag == u"input" ? candidate.Field.Type : u"")},
                       {"takes", WideToJson(bho::LeftAlone(candidate.Verdict)
                                                ? std::u16string()
                                                : bho::ProfileFieldOf(candidate.Verdict.kind))},
                       {"why", bho::ExplainFieldClass(candidate.Verdict)}});
  }
  return choices;
}

void PrintProfileChoices(const Json& choices, std::ostream& out) {
  // get<std::string> throws for a member that is not a string, so this printer expects JSON built
  // by ProfileChoicesJson.
  auto text = [](const Json& value) { return value.get<std::string>(); };
  out << "  profile fill:\n";
  for (const Json& choice : choices) {
    out << "    " << text(choice["tag"]);
    if (!text(choice["fieldType"]).empty()) out << "/" << text(choice["fieldType"]);
    // The name and the taken field are printed with dump, so they appear quoted and escaped, e.g.
    // name="user" takes "email".
    out << " name=" << choice["name"].dump() << " takes "
        << (text(choice["takes"]).empty() ? std::string("nothing") : choice["takes"].dump()) << ": "
        << text(choice["why"]) << "\n";
  }
}

void PrintScannedForm(const Json& form, std::ostream& out) {
  auto text = [](const Json& value) { return value.get<std::string>(); };
  // Prints a header block like "form 1", then indented document, action and method lines, and then
  // one line per field.
  out << "form " << form["formId"].get<int>() << "\n  document: " << text(form["documentUrl"])
      << "\n  action: " << text(form["action"]) << "\n  method: " << text(form["method"]) << "\n";
  for (const Json& field : form["fields"]) {
    out << "  " << field["position"].get<int>() << " " << text(field["tag"]);
    if (!text(field["fieldType"]).empty()) out << "/" << text(field["fieldType"]);
    out << " name=" << field["name"].dump() << " value=" << field["value"].dump();
    // The profileField part is added only for fields that have one.
    if (!text(field["profileField"]).empty())
      out << " profileField=" << field["profileField"].dump();
    out << "\n";
  }
}

}  // namespace pelmora::host
