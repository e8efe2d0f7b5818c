/*
 * Fuzzes lists of name pairs the same way, through CheckRoundTrip with ReadNamePairs and
 * WriteNamePairs.
 */
#include "FuzzSupport.h"
#include "common/WideStringStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  fuzz::CheckRoundTrip<std::vector<TNamePair>>(data, size, ReadNamePairs, WriteNamePairs);
  return 0;
}
