// Import and export of the whole vault as one JSON document.
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

namespace {

PageParts ExchangePage(UiRequest& r) {
  std::string body =
      "<section><h2>Export</h2><p>Writes profiles, records, lexicon and settings to one JSON file. "
      "<strong>The file holds every value in the clear</strong>; keep it where only you can read "
      "it.</p>" +
      PostForm(r.Form(), "/export", Button("Export the vault")) +
      "</section><section><h2>Import</h2><p>Merges a JSON file written by an export: profiles and "
      "fields are added "
      "or updated, records of the same page and name are replaced.</p>";
  body +=
      "<form method=\"post\" action=\"/import\" enctype=\"multipart/form-data\" class=\"inline\">" +
      Hidden("csrf", r.csrf) + Hidden("back", r.self) +
      "<label for=\"import-file\">JSON file</label><input id=\"import-file\" name=\"document\" "
      "type=\"file\" "
      "accept=\"application/json,.json\">" +
      Button("Import") + "</form></section>";
  return {"Import and export", "/exchange", body};
}

UiReply Import(UiRequest& r) {
  auto it = r.files.find("document");
  if (it == r.files.end() || it->second.empty())
    throw std::runtime_error("choose a file to import");
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(it->second);
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error("the file is not JSON");
  }
  r.service->Import(document);
  return {"Imported the file"};
}

}  // namespace

void InstallExchangePages(TUiRoutes& routes) {
  routes.Page("/exchange", ExchangePage);
  routes.Change("/export", [](UiRequest& r) {
    UiReply reply;
    reply.download = r.service->Export().dump(2) + "\n";
    reply.downloadName = "pelmora-vault.json";
    return reply;
  });
  routes.Change("/import", Import);
}

}  // namespace pelmora::manager::ui
