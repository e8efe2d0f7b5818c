#pragma once
// The small pictures of tests/data/pictures, read whole.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pelmora::test {

inline std::vector<std::uint8_t> PictureFixture(const std::string& name) {
  std::ifstream in(std::string(PELMORA_TEST_DATA) + "/pictures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pelmora::test
