// `pelmora scan URL|FILE [--engine native|chromium|firefox] [--json] [--reveal] [--explain]`: the
// forms of a page (frames included) as the helper sees them: number, document, action, method and
// fields, password values masked unless revealed; with --explain, what a profile fill reads of
// each field.
#include <memory>

#include "bho/FormScan.h"
#include "host/CommandRegistry.h"
#include "host/PageLoading.h"
#include "host/ScanOutput.h"

namespace pelmora::host {

namespace {

void Scan(const std::string& target, EngineKind engine, bool json, TSecretValues secrets, bool explain) {
  Json forms = Json::array();
  WithLoadedPage(target, engine,
                 [&](const com::ComPtr<dom::IWebBrowser2>& browser, IBrowserEngine&) {
                   std::int32_t nextFormId = 1;
                   bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
                     forms.push_back(ScannedFormJson(form, secrets));
                     if (explain) forms.back()["profileFill"] = ProfileChoicesJson(form);
                   });
                 });
  if (json) return PrintJson(Json{{"forms", forms}});
  for (const Json& form : forms) {
    PrintScannedForm(form);
    if (explain) PrintProfileChoices(form["profileFill"]);
  }
}

void InstallScanCommand(CLI::App& app, HostContext&) {
  auto reveal = std::make_shared<bool>(false);
  auto explain = std::make_shared<bool>(false);
  auto* command = AddPageCommand(app, "scan", "List the forms of a page and their fields",
                                 [reveal, explain](const std::string& target, EngineKind engine, bool json) {
                                   Scan(target, engine, json,
                                        *reveal ? TSecretValues::Revealed : TSecretValues::Masked,
                                        *explain);
                                 });
  command->add_flag("--reveal", *reveal, "Print password values as they are");
  command->add_flag("--explain", *explain,
                    "Print for each field the profile field a profile fill would give it, and why");
}

const CommandRegistrar kScan{"scan", InstallScanCommand};

}  // namespace

}  // namespace pelmora::host
