/*
 * Fuzzes mail cards: the input bytes go to CheckRoundTrip together with ReadMailCard and
 * WriteMailCard.
 */
#include "FuzzSupport.h"
#include "common/WideStringStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  fuzz::CheckRoundTrip<TMailCard>(data, size, ReadMailCard, WriteMailCard);
  return 0;
}
