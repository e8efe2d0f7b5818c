// `pelmora scan URL|FILE [--engine native|chromium|firefox] [--json] [--reveal]`: the forms of a
// page (frames included) as the helper sees them: number, document, action, method and
// fields, password values masked unless revealed.
#include <memory>

#include "bho/FormScan.h"
#include "host/CommandRegistry.h"
#include "host/PageLoading.h"
#include "host/ScanOutput.h"

namespace pelmora::host {

namespace {

void Scan(const std::string& target, EngineKind engine, bool json, TSecretValues secrets) {
  Json forms = Json::array();
  WithLoadedPage(target, engine,
                 [&](const com::ComPtr<dom::IWebBrowser2>& browser, IBrowserEngine&) {
                   std::int32_t nextFormId = 1;
                   bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
                     forms.push_back(ScannedFormJson(form, secrets));
                   });
                 });
  if (json) return PrintJson(Json{{"forms", forms}});
  for (const Json& form : forms) PrintScannedForm(form);
}

void InstallScanCommand(CLI::App& app, HostContext&) {
  auto reveal = std::make_shared<bool>(false);
  AddPageCommand(app, "scan", "List the forms of a page and their fields",
                 [reveal](const std::string& target, EngineKind engine, bool json) {
                   Scan(target, engine, json,
                        *reveal ? TSecretValues::Revealed : TSecretValues::Masked);
                 })
      ->add_flag("--reveal", *reveal, "Print password values as they are");
}

const CommandRegistrar kScan{"scan", InstallScanCommand};

}  // namespace

}  // namespace pelmora::host
