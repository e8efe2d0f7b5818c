// The real `pelmora` loading the real module, against private registries.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "host/RunProgram.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using pelmora::test::RunProgram;
using pelmora::test::RunResult;

namespace {

// The program and the module are taken from where the build tree puts them.
const fs::path kBuild = PELMORA_BINARY_DIR;
const fs::path kPelmora = kBuild / "src" / "host" / "pelmora";
const fs::path kModule = kBuild / "src" / "module" / "libpelmora.so";
// The three class ids the module registers; after unregister none of them may appear in the dump.
const char* kClassIds[] = {"{2677D39D-7786-4293-A6B5-9151DEA5EB4A}",
                           "{6AD88A66-EAEE-4109-80AD-E8B981AC3A94}",
                           "{002E5A69-020C-41F5-B96A-D74012D5CB04}"};

// Counts newline characters only, so a last line without its newline is not counted.
std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class Commands : public ::testing::Test {
 protected:
  // Each run drops PELMORA_REGISTRY and points XDG_CONFIG_HOME into the test's folder, so a
  // command given no --registry falls back to config/pelmora/registry there.
  RunResult Pelmora(std::vector<std::string> args) {
    // Nothing here may touch the user's own registry.
    return RunProgram(kPelmora, args,
                      {{"PELMORA_REGISTRY", std::nullopt},
                       {"XDG_CONFIG_HOME", (dir_.path() / "config").string()}});
  }
  // Prints the registry through the program's own dump command; a failed dump is reported without
  // stopping the test.
  std::string Dump(const fs::path& registry) {
    RunResult dump = Pelmora({"registry", "dump", "--registry", registry.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    return dump.out;
  }

  pelmora::test::TempDir dir_;
  // Declared after dir_, so dir_ is constructed first and its path is usable here.
  fs::path registry_ = dir_.path() / "registry";
};

}  // namespace

TEST_F(Commands, RegisterDumpAndUnregisterAModuleWhosePathHasBlanks) {
  const fs::path folder = dir_.path() / "Program Files" / "pel mora";
  fs::create_directories(folder);
  const fs::path module = folder / "libpelmora.so";
  // The module is a copy under a path with blanks, which must reach the registry unsplit.
  fs::copy_file(kModule, module);

  RunResult first = Pelmora({"register", "--registry", registry_.string(), module.string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "register " + module.string() + " in " + registry_.string() + ": done\n");
  EXPECT_EQ(first.err, "");
  const std::string registered = Dump(registry_);
  // The module's path is the default value of InprocServer32 under the first class id.
  EXPECT_NE(registered.find("[HKEY_CLASSES_ROOT\\CLSID\\{2677D39D-7786-4293-A6B5-9151DEA5EB4A}"
                            "\\InprocServer32]\n@=\"" +
                            module.string() + "\"\n"),
            std::string::npos)
      << registered;
  EXPECT_NE(registered.find("\"{6AD88A66-EAEE-4109-80AD-E8B981AC3A94}\"=\"Pelmora Bar\""),
            std::string::npos);

  // A second registration must leave the registry exactly as the first did, with no duplicated or
  // changed entries.
  ASSERT_EQ(Pelmora({"register", "--registry", registry_.string(), module.string()}).exitCode, 0);
  EXPECT_EQ(Dump(registry_), registered);

  RunResult removed = Pelmora({"unregister", "--registry", registry_.string(), module.string()});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  const std::string left = Dump(registry_);
  for (const char* clsid : kClassIds) EXPECT_EQ(left.find(clsid), std::string::npos) << left;
  EXPECT_EQ(left.find("Pelmora"), std::string::npos) << left;
}

TEST_F(Commands, DefaultsToTheBuiltModuleAndTheConfigFolderRegistry) {
  // With neither module nor registry given, the built module goes into the fallback registry under
  // XDG_CONFIG_HOME.
  ASSERT_EQ(Pelmora({"register"}).exitCode, 0);
  const fs::path fallback = dir_.path() / "config" / "pelmora" / "registry";
  ASSERT_TRUE(fs::exists(fallback));
  // The stored path is the canonical form of the built module's path, so it is compared with
  // fs::canonical rather than kModule as written.
  EXPECT_NE(Dump(fallback).find("@=\"" + fs::canonical(kModule).string() + "\""),
            std::string::npos);
  // The environment variable names the registry when no flag does.
  RunResult viaEnvironment =
      RunProgram(kPelmora, {"register"}, {{"PELMORA_REGISTRY", registry_.string()}});
  ASSERT_EQ(viaEnvironment.exitCode, 0) << viaEnvironment.err;
  EXPECT_EQ(Dump(registry_), Dump(fallback));
}

TEST_F(Commands, FailuresExitNonZeroWithOneLine) {
  std::ofstream(dir_.path() / "broken") << "not a registry\n";
  // A regular file: as a module it fails to load, and plain/registry cannot be a registry because
  // its parent is not a folder.
  std::ofstream(dir_.path() / "plain") << "x";
  const std::string notAModule = (dir_.path() / "plain").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"register", "--registry", registry_.string(), (dir_.path() / "none.so").string()},
       "cannot load the module"},
      {{"register", "--registry", registry_.string(), notAModule}, "cannot load the module"},
      {{"register", "--registry", (dir_.path() / "plain" / "registry").string(), kModule.string()},
       "DllRegisterServer answered E_FAIL"},
      {{"unregister", "--registry", (dir_.path() / "plain" / "registry").string()},
       "DllUnregisterServer answered E_FAIL"},
      {{"registry", "dump", "--registry", (dir_.path() / "broken").string()},
       "line 1: missing the header line"},
      {{"registry"}, ""},
      {{"frobnicate"}, ""},
  };
  // An empty expected message is found in any text, so the last two cases check only the non-zero
  // exit and the single error line.
  for (const auto& c : cases) {
    RunResult result = Pelmora(c.args);
    EXPECT_NE(result.exitCode, 0) << c.args[0];
    EXPECT_EQ(LineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(Commands, EveryCommandAnswersHelp) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"register", "--help"},
                                             {"unregister", "--help"},
                                             {"registry", "--help"},
                                             {"registry", "dump", "--help"}}) {
    RunResult result = Pelmora(args);
    EXPECT_EQ(result.exitCode, 0) << args[0];
    EXPECT_NE(result.out.find("Usage"), std::string::npos) << result.out;
  }
}
