// `pelmora scan URL|FILE [--engine native|chromium] [--json]`: the forms of a page (frames
// included) as the helper sees them: number, document, action, method and fields.
#include "bho/FormScan.h"
#include "host/CommandRegistry.h"
#include "host/PageLoading.h"
#include "host/ScanOutput.h"

namespace pelmora::host {

namespace {

void Scan(const std::string& target, EngineKind engine, bool json) {
  Json forms = Json::array();
  WithLoadedPage(target, engine,
                 [&](const com::ComPtr<dom::IWebBrowser2>& browser, IBrowserEngine&) {
                   std::int32_t nextFormId = 1;
                   bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
                     forms.push_back(ScannedFormJson(form));
                   });
                 });
  if (json) return PrintJson(Json{{"forms", forms}});
  for (const Json& form : forms) PrintScannedForm(form);
}

void Install(CLI::App& app, HostContext&) {
  AddPageCommand(app, "scan", "List the forms of a page and their fields", Scan);
}

const CommandRegistrar kScan{"scan", Install};

}  // namespace

}  // namespace pelmora::host
