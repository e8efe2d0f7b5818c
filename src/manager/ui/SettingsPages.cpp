// Settings: the defaults every browser window starts with (seven settings
// packed in one byte), the language of the captions, and the manager's own.
#include <filesystem>
#include <fstream>

#include "manager/Settings.h"
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

namespace {

// The six switches are bits 0–5 of the packed setting; the on-submit choice below takes bits 6–7,
// values 0–2.
constexpr const char* kWindowSwitches[] = {"Auto fill of existing forms",
                                           "Auto submit existing forms",
                                           "Ask confirmation if link or link text changed",
                                           "Auto show form cards selection dialog",
                                           "Auto fill of new forms",
                                           "Auto bind fields of new forms"};
constexpr const char* kOnSubmit[] = {"Do nothing", "Show the store dialog", "Store automatically"};

// The stored setting's name, the form's label, and the HTML input type.
struct ManagerSetting {
  const char* name;
  const char* label;
  const char* type;
};

// Each setting becomes its own form posting to /settings/change with its current value.
constexpr ManagerSetting kManagerSettings[] = {
    {setting::kViewMode, "View mode (1: compact dialogs with a banner)", "number"},
    {setting::kIdleLock, "Lock after this many idle seconds (0: never)", "number"},
    {setting::kUiPort, "Port of this interface (0: a free one at each start)", "number"},
    {setting::kBannerGif, "Banner GIF file", "text"},
    {setting::kBannerJpeg, "Banner JPEG file", "text"},
    {setting::kBannerText, "Banner text file", "text"},
    {setting::kBannerLink, "Banner link", "text"},
};

// Language code and the name its catalogue gives itself.
std::vector<std::pair<std::string, std::string>> Languages(const std::string& dataDir) {
  // A missing languages directory yields an empty list through the error_code instead of throwing.
  std::vector<std::pair<std::string, std::string>> list;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/languages", error)) {
    if (entry.path().extension() != ".json") continue;
    std::string code = entry.path().stem().string(), name = code;
    try {
      std::ifstream in(entry.path());
      // A catalogue without "language" is named by its file stem. An unreadable or non-object file
      // throws and is skipped.
      name = nlohmann::json::parse(in).value("language", code);
    } catch (const std::exception&) {
      continue;  // a broken catalogue is not offered
    }
    list.emplace_back(code, name);
  }
  // Pairs sort by code first, then by name.
  std::sort(list.begin(), list.end());
  return list;
}

std::string WindowDefaults(UiRequest& r, std::int64_t packed) {
  std::string inner = "<fieldset><legend>Browser windows start with</legend>";
  // E.g. packed 69 (binary 1000101) checks switches 0 and 2, and (69 >> 6) & 3 = 1 selects "Show
  // the store dialog".
  for (int bit = 0; bit < 6; ++bit) {
    std::string id = "switch" + std::to_string(bit);
    inner += "<div class=\"check\"><input type=\"checkbox\" id=\"" + id +
             "\" name=\"switch\" value=\"" + std::to_string(bit) + "\"" +
             ((packed >> bit) & 1 ? " checked" : "") + "><label for=\"" + id + "\">" +
             kWindowSwitches[bit] + "</label></div>";
  }
  inner += "</fieldset><fieldset><legend>When a form is submitted</legend>";
  for (int option = 0; option < 3; ++option) {
    std::string id = "submit" + std::to_string(option);
    inner += "<div class=\"check\"><input type=\"radio\" id=\"" + id +
             "\" name=\"on_submit\" value=\"" + std::to_string(option) + "\"" +
             (((packed >> 6) & 3) == option ? " checked" : "") + "><label for=\"" + id + "\">" +
             kOnSubmit[option] + "</label></div>";
  }
  inner += "</fieldset>" + Button("Save window defaults");
  return PostForm(r.Form(), "/settings/window", inner, "stack");
}

PageParts SettingsPage(UiRequest& r) {
  // Current values are read straight from the vault's database, with no call through the service.
  TDatabase& db = r.service->Vault().db();
  std::string body = "<section><h2>Browser windows</h2>" +
                     WindowDefaults(r, GetIntSetting(db, setting::kPacked)) + "</section>";
  std::string current = GetSetting(db, setting::kLanguage);
  std::string options;
  for (const auto& [code, name] : Languages(r.dataDir)) {
    options += "<option value=\"" + Esc(code) + "\"" + (code == current ? " selected" : "") + ">" +
               Esc(name) + "</option>";
  }
  body += "<section><h2>Language</h2>" +
          PostForm(
              r.Form(), "/settings/change",
              Hidden("setting", setting::kLanguage) +
                  "<label for=\"language\">Language of the captions</label><select id=\"language\" "
                  "name=\"value\">" +
                  options + "</select>" + Button("Change language"),
              "inline") +
          "</section><section><h2>Manager</h2>";
  for (const auto& s : kManagerSettings) {
    std::string id = std::string("setting-") + s.name;
    body +=
        PostForm(r.Form(), "/settings/change",
                 Hidden("setting", s.name) +
                     Input(id, "value", s.label, GetSetting(db, s.name), s.type) + Button("Save"),
                 "row");
  }
  return {"Settings", "/settings", body + "</section>"};
}

// Unchecked boxes send nothing, so their bits become 0, and a missing on_submit counts as 0. E.g.
// switches 0 and 3 with on_submit 2 store 1 | 8 | 128 = 137.
UiReply SaveWindowDefaults(UiRequest& r) {
  int packed = 0;
  for (const auto& value : r.Params("switch")) {
    int bit = std::stoi(value);
    if (bit < 0 || bit > 5) throw std::runtime_error("unknown window setting");
    packed |= 1 << bit;
  }
  int onSubmit = r.Param("on_submit").empty() ? 0 : std::stoi(r.Param("on_submit"));
  if (onSubmit < 0 || onSubmit > 2) throw std::runtime_error("unknown action on submit");
  r.service->ChangeSetting(setting::kPacked, std::to_string(packed | onSubmit << 6));
  return {"Saved the window defaults"};
}

}  // namespace

void InstallSettingsPages(TUiRoutes& routes) {
  routes.Page("/settings", SettingsPage);
  routes.Change("/settings/window", SaveWindowDefaults);
  // Passes any posted setting name and value straight to ChangeSetting; both the language form and
  // the manager setting forms post here.
  routes.Change("/settings/change", [](UiRequest& r) {
    r.service->ChangeSetting(r.Param("setting"), r.Param("value"));
    return UiReply{"Saved " + r.Param("setting")};
  });
}

}  // namespace pelmora::manager::ui
