#pragma once
// Compares a form's dump with its golden text in tests/data/dialogs. Run
// with PELMORA_UPDATE_GOLDEN=1 to write the golden text from the dump
// instead (then review the diff).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "presenters/scripted/FormDump.h"

namespace pelmora::testing {

inline void ExpectGoldenDump(forms::TForm& form, const std::string& file) {
  std::string path = std::string(PELMORA_TEST_DATA) + "/dialogs/" + file;
  std::string dump = scripted::DumpForm(form);
  if (std::getenv("PELMORA_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden text " << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(dump, golden.str()) << "golden text " << path;
}

}  // namespace pelmora::testing
