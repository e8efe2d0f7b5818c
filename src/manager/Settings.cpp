/*
 * Keeps the manager's settings as name/value text rows in the vault's settings table, falling back
 * to built-in defaults when a name has no row. GetIntSetting parses what GetSetting returns, and
 * PutSetting upserts. Every name with a default is known, but users may change only the subset
 * UserSettings lists, which leaves out the lexicon revision. CheckUserSetting validates against
 * that list and against numeric ranges.
 */
#include "manager/Settings.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace pelmora::manager {

namespace {

// The only list of known names: the array's size must match its entries.
const std::array<std::pair<const char*, const char*>, 10> kDefaults = {{
    {setting::kPacked, "89"},
    {setting::kLanguage, "en"},
    {setting::kViewMode, "0"},
    {setting::kIdleLock, "900"},
    {setting::kBannerGif, ""},
    {setting::kBannerJpeg, ""},
    {setting::kBannerText, ""},
    {setting::kBannerLink, ""},
    {setting::kUiPort, "0"},
    {setting::kLexiconRevision, "0"},
}};

}  // namespace

std::string GetSetting(TDatabase& db, const std::string& name) {
  auto s = db.Prepare("SELECT value FROM settings WHERE name = ?1");
  s.Bind(1, name);
  // A stored row wins even when its value is empty.
  if (s.Step()) return s.Text(0);
  for (const auto& [known, value] : kDefaults) {
    if (name == known) return value;
  }
  return {};
}

std::int64_t GetIntSetting(TDatabase& db, const std::string& name) {
  try {
    // stoll reads a leading number, so "12x" gives 12, while "" or "abc" throws and gives 0.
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

namespace pelmora::manager {

const std::vector<const char*>& UserSettings() {
  static const std::vector<const char*> names = {setting::kPacked,     setting::kLanguage,    setting::kViewMode,
                                                 setting::kIdleLock,   setting::kUiPort,      setting::kBannerGif,
                                                 setting::kBannerJpeg, setting::kBannerText,  setting::kBannerLink};
  return names;
}

void CheckUserSetting(const std::string& name, const std::string& value) {
  if (std::find(UserSettings().begin(), UserSettings().end(), name) == UserSettings().end()) {
    throw std::runtime_error("unknown setting \"" + name + "\"");
  }
  // The whole value must be a number in range: "300s" stops after 3 of 4 characters and "-1" falls
  // below 0, so both are refused.
  auto number = [&](long long low, long long high) {
    std::size_t used = 0;
    long long n = -1;
    try {
      n = std::stoll(value, &used);
    } catch (const std::exception&) {
      // No digits or overflow makes stoll throw, and used 0 marks that for refusal.
      used = 0;
    }
    if (used == 0 || used != value.size() || n < low || n > high) {
      throw std::runtime_error("\"" + name + "\" takes a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high));
    }
  };
  // The language and banner settings get no check, so any text passes.
  if (name == setting::kPacked) number(0, 255);
  if (name == setting::kViewMode) number(0, 1);
  // At most one week, 604800 seconds.
  if (name == setting::kIdleLock) number(0, 7 * 24 * 3600);
  if (name == setting::kUiPort) number(0, 65535);
}

}  // namespace pelmora::manager
