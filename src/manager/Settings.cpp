#include "manager/Settings.h"

#include <array>
#include <utility>

namespace pelmora::manager {

namespace {

const std::array<std::pair<const char*, const char*>, 9> kDefaults = {{
    {setting::kPacked, "89"},
    {setting::kLanguage, "en"},
    {setting::kViewMode, "0"},
    {setting::kIdleLock, "900"},
    {setting::kBannerGif, ""},
    {setting::kBannerJpeg, ""},
    {setting::kBannerText, ""},
    {setting::kBannerLink, ""},
    {setting::kLexiconRevision, "0"},
}};

}  // namespace

std::string GetSetting(TDatabase& db, const std::string& name) {
  auto s = db.Prepare("SELECT value FROM settings WHERE name = ?1");
  s.Bind(1, name);
  if (s.Step()) return s.Text(0);
  for (const auto& [known, value] : kDefaults) {
    if (name == known) return value;
  }
  return {};
}

std::int64_t GetIntSetting(TDatabase& db, const std::string& name) {
  try {
    return std::stoll(GetSetting(db, name));
  } catch (const std::exception&) {
    return 0;
  }
}

void PutSetting(TDatabase& db, const std::string& name, const std::string& value) {
  db.Prepare("INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2")
      .Bind(1, name)
      .Bind(2, value)
      .Run();
}

bool IsKnownSetting(const std::string& name) {
  for (const auto& [known, value] : kDefaults) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace pelmora::manager
