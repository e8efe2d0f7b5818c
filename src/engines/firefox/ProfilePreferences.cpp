#include "engines/firefox/ProfilePreferences.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engines/remote/ReplaceFile.h"

namespace pelmora::firefox {

namespace {

// Every profile: Firefox's own filling off, and what driving it needs.
const char* const kEveryday[][2] = {
    {"signon.rememberSignons", "false"},
    {"signon.autofillForms", "false"},
    {"browser.formfill.enable", "false"},
    {"extensions.formautofill.addresses.enabled", "false"},
    {"extensions.formautofill.creditCards.enabled", "false"},
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"browser.aboutwelcome.enabled", "false"},
    {"browser.tabs.warnOnClose", "false"},
    {"browser.sessionstore.resume_from_crash", "false"},
};

// Everyday profiles only: Firefox's remote agent, which we drive it through,
// otherwise sets its "recommended preferences" for automation at every
// start (Safe Browsing, updates and its network checks off), and they stay
// in prefs.js.
const char* const kEverydayOnly[][2] = {
    {"remote.prefs.recommended", "false"},
};

// Temporary profiles only: nothing reported, updated or looked up, and no
// pop-up blocker between a test page and the windows it opens.
const char* const kTemporary[][2] = {
    {"dom.disable_open_during_load", "false"},
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
    {"app.update.disabledForTesting", "true"},
    {"browser.safebrowsing.malware.enabled", "false"},
    {"browser.safebrowsing.phishing.enabled", "false"},
    {"network.captive-portal-service.enabled", "false"},
    {"network.connectivity-service.enabled", "false"},
};

// Protections Firefox's remote agent turned off with its recommended
// preferences, in an everyday profile started before they were refused
// (they stay in prefs.js when Firefox is ended rather than quit).
const char* const kLeftOffByTheRemoteAgent[][2] = {
    {"browser.safebrowsing.blockedURIs.enabled", "false"},
    {"browser.safebrowsing.downloads.enabled", "false"},
    {"privacy.trackingprotection.enabled", "false"},
    {"extensions.update.enabled", "false"},
    {"extensions.systemAddon.update.enabled", "false"},
    {"browser.search.update", "false"},
    {"general.useragent.updates.enabled", "false"},
};

TPreferences OurPreferences(TProfileKind kind, const TPreferences& more) {
  TPreferences all;
  for (const auto& [name, value] : kEveryday) all.emplace_back(name, value);
  if (kind == TProfileKind::Temporary)
    for (const auto& [name, value] : kTemporary) all.emplace_back(name, value);
  else
    for (const auto& [name, value] : kEverydayOnly) all.emplace_back(name, value);
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

bool Named(const TPreferences& preferences, const std::string& name) {
  for (const auto& [setting, value] : preferences)
    if (name == setting) return true;
  return false;
}

// Ours for one kind of profile only: gone from the other kind's user.js.
bool OfOneKind(const std::string& name) {
  for (const auto& [setting, value] : kTemporary)
    if (name == setting) return true;
  for (const auto& [setting, value] : kEverydayOnly)
    if (name == setting) return true;
  return false;
}

// The lines of a preferences file, each with the name and value it sets
// (empty for a line that sets none).
template <typename Keep>
std::string FilterLines(const std::string& text, Keep keep) {
  static const std::regex kSetting(R"re(^\s*user_pref\s*\(\s*"([^"]*)"\s*,\s*(.*?)\s*\)\s*;)re");
  std::ostringstream kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch setting;
    if (std::regex_search(line, setting, kSetting) && !keep(setting[1].str(), setting[2].str()))
      continue;
    kept << line << '\n';
  }
  return kept.str();
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream read;
  if (in) read << in.rdbuf();
  return read.str();
}

void Write(const std::filesystem::path& file, const std::string& text) {
  if (!remote::ReplaceFile(file, text))
    throw std::runtime_error("cannot start Firefox: cannot write its preferences in " +
                             file.parent_path().string());
}

}  // namespace

std::string WithOurPreferences(const std::string& current, TProfileKind kind,
                               const TPreferences& more) {
  const TPreferences ours = OurPreferences(kind, more);
  std::ostringstream text;
  text << FilterLines(current, [&](const std::string& name, const std::string&) {
    return !Named(ours, name) && !OfOneKind(name);
  });
  for (const auto& [name, value] : ours) text << "user_pref(\"" << name << "\", " << value << ");\n";
  return text.str();
}

std::string WithoutTemporaryValues(const std::string& prefsJs) {
  return FilterLines(prefsJs, [](const std::string& name, const std::string& value) {
    for (const auto& [setting, off] : kTemporary)
      if (name == setting && value == off) return false;
    for (const auto& [setting, off] : kLeftOffByTheRemoteAgent)
      if (name == setting && value == off) return false;
    return true;
  });
}

void WritePreferences(const std::filesystem::path& profile, TProfileKind kind,
                      const TPreferences& more) {
  std::filesystem::path userJs = profile / "user.js";
  Write(userJs, WithOurPreferences(ReadText(userJs), kind, more));
  if (kind != TProfileKind::Everyday) return;
  std::filesystem::path prefsJs = profile / "prefs.js";
  if (!std::filesystem::exists(prefsJs)) return;
  std::string current = ReadText(prefsJs);
  std::string restored = WithoutTemporaryValues(current);
  if (restored != current) Write(prefsJs, restored);
}

}  // namespace pelmora::firefox
