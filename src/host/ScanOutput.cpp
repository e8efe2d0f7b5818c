#include "host/ScanOutput.h"

#include <iostream>

#include "bho/FormFields.h"

namespace pelmora::host {

Json ScannedFormJson(const bho::TScannedForm& form) {
  std::vector<TTransitField> fields;
  bho::ReadFormFields(form.Form, nullptr, fields);
  Json entry = {{"formId", form.FormId},
                {"documentUrl", WideToJson(form.DocumentUrl)},
                {"action", WideToJson(form.ActionUrl)},
                {"method", WideToJson(form.Method)},
                {"fields", Json::array()}};
  for (const auto& field : fields) {
    entry["fields"].push_back({{"position", field.Position},
                               {"name", WideToJson(field.Name)},
                               {"tag", WideToJson(field.Tag)},
                               {"fieldType", WideToJson(field.FieldType)},
                               {"profileField", WideToJson(field.ProfileField)},
                               {"value", WideToJson(field.Value)}});
  }
  return entry;
}

void PrintScannedForm(const Json& form, std::ostream& out) {
  auto text = [](const Json& value) { return value.get<std::string>(); };
  out << "form " << form["formId"].get<int>() << "\n  document: " << text(form["documentUrl"])
      << "\n  action: " << text(form["action"]) << "\n  method: " << text(form["method"]) << "\n";
  for (const Json& field : form["fields"]) {
    out << "  " << field["position"].get<int>() << " " << text(field["tag"]);
    if (!text(field["fieldType"]).empty()) out << "/" << text(field["fieldType"]);
    out << " name=" << field["name"].dump() << " value=" << field["value"].dump();
    if (!text(field["profileField"]).empty())
      out << " profileField=" << field["profileField"].dump();
    out << "\n";
  }
}

}  // namespace pelmora::host
