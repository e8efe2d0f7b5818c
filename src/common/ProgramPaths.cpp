/*
 * Finds Pelmora's other programs relative to the running executable and builds the command text a
 * message shows for one of them. CommandName prefers the bare name only when PATH resolves it to
 * the same file that SiblingProgram found.
 */
#include "common/ProgramPaths.h"

#include <cstdlib>
#include <sstream>

namespace pelmora {

namespace fs = std::filesystem;

namespace {

// The build tree keeps each program in the folder of its sources.
constexpr const char* kBuildFolders[] = {"host", "manager"};

// Any error, such as a missing file, counts as not the same file.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

std::optional<fs::path> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::istringstream dirs(path);
  std::error_code error;
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // Empty PATH entries are skipped instead of being read as the current directory.
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / name;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

fs::path SelfPath() {
  std::error_code error;
  return fs::canonical("/proc/self/exe", error);
}

std::optional<fs::path> SiblingProgram(const std::string& name) {
  fs::path here = SelfPath().parent_path();
  std::error_code error;
  if (fs::is_regular_file(here / name, error)) return here / name;
  // Build-tree fallback: looks in ../host and ../manager relative to the running program's folder.
  for (const char* folder : kBuildFolders) {
    fs::path candidate = here.parent_path() / folder / name;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::string CommandName(const std::string& name) {
  auto program = SiblingProgram(name);
  if (!program) return name;
  if (auto found = OnPath(name); found && SameFile(*found, *program)) return name;
  std::string text = program->string();
  // Quotes with single quotes and writes each embedded quote as '\''. For example, /opt/my
  // app/pelmora becomes '/opt/my app/pelmora'.
  if (text.find_first_of(" \t'\"") == std::string::npos) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace pelmora
