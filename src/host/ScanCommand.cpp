// `pelmora scan URL|FILE [--json]`: the forms of a page (frames included) as
// the helper sees them: number, document, action, method and fields.
#include <nlohmann/json.hpp>

#include <iostream>

#include "bho/FormFields.h"
#include "bho/FormScan.h"
#include "host/CommandRegistry.h"
#include "host/PageLoading.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using com::ToUtf8;

nlohmann::json FieldJson(const bho::TPageField& field) {
  return {{"position", field.Position}, {"name", ToUtf8(field.Name)},
          {"tag", ToUtf8(field.Tag)},   {"fieldType", ToUtf8(field.FieldType)},
          {"profileField", ToUtf8(field.ProfileField)}, {"value", ToUtf8(field.Value)}};
}

void PrintText(const bho::TScannedForm& form, const std::vector<bho::TPageField>& fields) {
  std::cout << "form " << form.FormId << "\n  document: " << ToUtf8(form.DocumentUrl)
            << "\n  action: " << ToUtf8(form.ActionUrl) << "\n  method: " << ToUtf8(form.Method) << "\n";
  for (const auto& field : fields) {
    std::cout << "  " << field.Position << " " << ToUtf8(field.Tag);
    if (!field.FieldType.empty()) std::cout << "/" << ToUtf8(field.FieldType);
    std::cout << " name=" << nlohmann::json(ToUtf8(field.Name)).dump()
              << " value=" << nlohmann::json(ToUtf8(field.Value)).dump();
    if (!field.ProfileField.empty()) std::cout << " profileField=" << nlohmann::json(ToUtf8(field.ProfileField)).dump();
    std::cout << "\n";
  }
}

void Scan(const std::string& target, bool json) {
  nlohmann::json forms = nlohmann::json::array();
  WithLoadedPage(target, [&](const com::ComPtr<dom::IWebBrowser2>& browser) {
    std::int32_t nextFormId = 1;
    bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
      std::vector<bho::TPageField> fields;
      bho::ReadFormFields(form.Form, nullptr, fields);
      if (!json) return PrintText(form, fields);
      nlohmann::json entry = {{"formId", form.FormId}, {"documentUrl", ToUtf8(form.DocumentUrl)},
                              {"action", ToUtf8(form.ActionUrl)}, {"method", ToUtf8(form.Method)},
                              {"fields", nlohmann::json::array()}};
      for (const auto& field : fields) entry["fields"].push_back(FieldJson(field));
      forms.push_back(std::move(entry));
    });
  });
  if (json) std::cout << nlohmann::json{{"forms", forms}}.dump(2) << "\n";
}

void Install(CLI::App& app, HostContext&) { AddPageCommand(app, "scan", "List the forms of a page and their fields", Scan); }

const CommandRegistrar kScan{"scan", Install};

}  // namespace

}  // namespace pelmora::host
