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

bool Ours(const std::string& name) {
  for (const auto& [ours, value] : kPreferences)
    if (name == ours) return true;
  return false;
}

}  // namespace

std::string WithOurPreferences(const std::string& current) {
  static const std::regex kSetting(R"re(^\s*user_pref\s*\(\s*"([^"]*)")re");
  std::ostringstream text;
  std::istringstream lines(current);
  for (std::string line; std::getline(lines, line);) {
    std::smatch setting;
    if (std::regex_search(line, setting, kSetting) && Ours(setting[1].str())) continue;
    text << line << '\n';
  }
  for (const auto& [name, value] : kPreferences)
    text << "user_pref(\"" << name << "\", " << value << ");\n";
  return text.str();
}

void WritePreferences(const std::filesystem::path& profile) {
  std::filesystem::path file = profile / "user.js";
  std::string current;
  if (std::ifstream in(file, std::ios::binary); in) {
    std::ostringstream read;
    read << in.rdbuf();
    current = read.str();
  }
  if (!remote::ReplaceFile(file, WithOurPreferences(current)))
    throw std::runtime_error("cannot start Firefox: cannot write its preferences in " +
                             profile.string());
}

}  // namespace pelmora::firefox
