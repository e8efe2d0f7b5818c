#pragma once
// Runs a program to its end and collects its exit status, standard output
// and standard error.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `environment` adds to (or, with nullopt, removes from) this process's variables.
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::optional<std::string>>& environment = {});

}  // namespace pelmora::test
