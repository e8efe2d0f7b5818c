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

// `environment` adds to (or, with nullopt, removes from) this process's
// variables; `input` is the program's standard input.
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::optional<std::string>>& environment = {},
                     const std::string& input = {});

// Runs the built pelmora program.
inline RunResult RunPelmora(const std::vector<std::string>& args, const std::string& input = {}) {
  return RunProgram(PELMORA_PROGRAM, args, {}, input);
}

}  // namespace pelmora::test
