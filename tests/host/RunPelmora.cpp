/*
 * Runs the built program through the shell with every argument single-quoted, input fed from a
 * file and both outputs caught in files of a fresh folder under /tmp, removed once read back.
 */
#include "RunPelmora.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pelmora::testing {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& arg) {
  std::string out = "'";
  // Each quote becomes '\'' (close, escaped quote, reopen), so it's is passed as 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

TRun RunPelmora(const std::vector<std::string>& args, const std::string& input) {
  char dir[] = "/tmp/pelmora-host-test-XXXXXX";
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("no temporary directory");
  std::string base = dir;
  std::ofstream(base + "/in", std::ios::binary) << input;
  std::string command = Quoted(PELMORA_PROGRAM);
  for (const auto& arg : args) command += " " + Quoted(arg);
  command += " <" + base + "/in >" + base + "/out 2>" + base + "/err";
  TRun run;
  int raw = std::system(command.c_str());
  // Status -1 when the shell did not exit normally.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(base + "/out");
  run.err = ReadFile(base + "/err");
  std::system(("rm -rf " + base).c_str());
  return run;
}

}  // namespace pelmora::testing
