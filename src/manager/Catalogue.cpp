/*
 * Finds the manager's data directory and loads a language's JSON catalogue of English captions
 * into a map that Translate looks up, falling back to the English text.
 */
#include "manager/Catalogue.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/ProgramPaths.h"

namespace pelmora::manager {

std::string DefaultDataDir() {
  if (const char* dir = std::getenv("PELMORA_DATA_DIR"); dir && *dir) return dir;
  // Installed: share/pelmora/manager beside bin/; else the source tree's data.
  std::error_code error;
  auto installed = SelfPath().parent_path().parent_path() / "share" / "pelmora" / "manager";
  if (std::filesystem::is_directory(installed, error)) return installed.string();
  return PELMORA_MANAGER_DATA_DIR;
}

TCatalogue TCatalogue::Load(const std::string& dataDir, const std::string& language) {
  // A language is a plain name, never a path.
  if (language.empty() || language.find_first_not_of("abcdefghijklmnopqrstuvwxyz_-") != std::string::npos) {
    throw std::runtime_error("not a language name: \"" + language + "\"");
  }
  std::string path = dataDir + "/languages/" + language + ".json";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no catalogue for language \"" + language + "\" (" + path + ")");
  TCatalogue catalogue;
  try {
    auto json = nlohmann::json::parse(in);
    // A missing captions object or a non-string translation throws inside the try and comes out as
    // the one-line error.
    for (const auto& [english, translated] : json.at("captions").items()) {
      catalogue.captions_[english] = translated.get<std::string>();
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("the catalogue " + path + " is not valid: " + e.what());
  }
  return catalogue;
}

std::string TCatalogue::Translate(const std::string& english) const {
  auto it = captions_.find(english);
  return it == captions_.end() ? english : it->second;
}

}  // namespace pelmora::manager
