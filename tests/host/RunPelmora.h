#pragma once
// Runs the pelmora program with arguments and a given standard input, and
// collects what it printed and its exit status.
#include <string>
#include <vector>

namespace pelmora::testing {

struct TRun {
  int status = -1;
  std::string out;
  std::string err;
};

TRun RunPelmora(const std::vector<std::string>& args, const std::string& input = {});

}  // namespace pelmora::testing
