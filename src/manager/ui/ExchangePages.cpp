// Import and export of the whole vault as one JSON document, and the
// passwords another program exported, brought in as logins.
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

namespace {

// Builds three forms. Export goes through PostForm. Both imports are written out by hand because
// they need multipart encoding to upload a file, so they add the csrf and back fields themselves,
// with self as the way back.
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
  body +=
      "<section><h2>Passwords from another program</h2><p>Brings in the passwords another "
      "program exported: each login fills the sign-in form of its site. The same login "
      "twice is kept once; the file is only read. Delete the export afterwards: it holds "
      "the passwords in the clear.</p>"
      "<form method=\"post\" action=\"/import-logins\" enctype=\"multipart/form-data\" "
      "class=\"inline\">" +
      Hidden("csrf", r.csrf) + Hidden("back", r.self) +
      "<label for=\"logins-from\">Exported by</label><select id=\"logins-from\" name=\"from\">"
      "<option value=\"chromium\">Chromium or Chrome (CSV)</option>"
      "<option value=\"firefox\">Firefox (CSV)</option>"
      "<option value=\"bitwarden\">Bitwarden (CSV or unencrypted JSON)</option>"
      "<option value=\"keepassxc\">KeePassXC (CSV)</option></select>"
      "<label for=\"logins-file\">Export file</label><input id=\"logins-file\" name=\"export\" "
      "type=\"file\" accept=\".csv,.json,text/csv,application/json\">" +
      Button("Bring in the passwords") + "</form></section>";
  // The section path highlights the Import and export entry in the header.
  return {"Import and export", "/exchange", body};
}

UiReply Import(UiRequest& r) {
  // The uploaded part must be named document, matching the file input above. A missing or empty
  // upload is refused before any parsing.
  auto it = r.files.find("document");
  if (it == r.files.end() || it->second.empty())
    throw std::runtime_error("choose a file to import");
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(it->second);
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error("the file is not JSON");
  }
  // The service does the merge: profiles and fields are added or updated, and same page and name
  // records are replaced.
  r.service->Import(document);
  return {"Imported the file"};
}

UiReply ImportLogins(UiRequest& r) {
  // The select's value picks the source. An unknown or absent value yields no source and is
  // refused.
  auto source = LoginSourceNamed(r.Param("from"));
  if (!source) throw std::runtime_error("choose the program that wrote the export");
  auto it = r.files.find("export");
  if (it == r.files.end() || it->second.empty()) throw std::runtime_error("choose a file to import");
  TLoginImportReport report = r.service->ImportLogins(*source, it->second);
  std::string notice = report.Summary();
  // The summary comes first, then each problem is appended. Two problems give "summary; W1: R1;
  // W2: R2".
  for (const auto& problem : report.Problems) notice += "; " + problem.Where + ": " + problem.Reason;
  return {notice};
}

}  // namespace

void InstallExchangePages(TUiRoutes& routes) {
  routes.Page("/exchange", ExchangePage);
  routes.Change("/export", [](UiRequest& r) {
    UiReply reply;
    // The whole vault as JSON, indented by two spaces and ending in a newline, is returned as a
    // download named pelmora-vault.json.
    reply.download = r.service->Export().dump(2) + "\n";
    reply.downloadName = "pelmora-vault.json";
    return reply;
  });
  routes.Change("/import", Import);
  routes.Change("/import-logins", ImportLogins);
}

}  // namespace pelmora::manager::ui
