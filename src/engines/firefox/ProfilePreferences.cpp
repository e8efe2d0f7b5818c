#include "engines/firefox/ProfilePreferences.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engines/remote/ReplaceFile.h"

namespace pelmora::firefox {

namespace {

const char* const kPreferences[][2] = {
    {"signon.rememberSignons", "false"},
    {"signon.autofillForms", "false"},
    {"browser.formfill.enable", "false"},
    {"extensions.formautofill.addresses.enabled", "false"},
    {"extensions.formautofill.creditCards.enabled", "false"},
    {"dom.disable_open_during_load", "false"},
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"browser.aboutwelcome.enabled", "false"},
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
    {"app.update.disabledForTesting", "true"},
    {"browser.safebrowsing.malware.enabled", "false"},
    {"browser.safebrowsing.phishing.enabled", "false"},
    {"network.captive-portal-service.enabled", "false"},
    {"network.connectivity-service.enabled", "false"},
    {"browser.tabs.warnOnClose", "false"},
    {"browser.sessionstore.resume_from_crash", "false"},
};

TPreferences OurPreferences(const TPreferences& more) {
  TPreferences all;
  for (const auto& [name, value] : kPreferences) all.emplace_back(name, value);
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

bool Ours(const TPreferences& ours, const std::string& name) {
  for (const auto& [setting, value] : ours)
    if (name == setting) return true;
  return false;
}

}  // namespace

std::string WithOurPreferences(const std::string& current, const TPreferences& more) {
  const TPreferences ours = OurPreferences(more);
  static const std::regex kSetting(R"re(^\s*user_pref\s*\(\s*"([^"]*)")re");
  std::ostringstream text;
  std::istringstream lines(current);
  for (std::string line; std::getline(lines, line);) {
    std::smatch setting;
    if (std::regex_search(line, setting, kSetting) && Ours(ours, setting[1].str())) continue;
    text << line << '\n';
  }
  for (const auto& [name, value] : ours)
    text << "user_pref(\"" << name << "\", " << value << ");\n";
  return text.str();
}

void WritePreferences(const std::filesystem::path& profile, const TPreferences& more) {
  std::filesystem::path file = profile / "user.js";
  std::string current;
  if (std::ifstream in(file, std::ios::binary); in) {
    std::ostringstream read;
    read << in.rdbuf();
    current = read.str();
  }
  if (!remote::ReplaceFile(file, WithOurPreferences(current, more)))
    throw std::runtime_error("cannot start Firefox: cannot write its preferences in " +
                             profile.string());
}

}  // namespace pelmora::firefox
