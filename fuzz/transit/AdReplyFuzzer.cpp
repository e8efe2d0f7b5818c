#include "FuzzSupport.h"
#include "common/AdvertisingStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  TMemoryStream input = fuzz::StreamOf(data, size);
  TAdvertisingOutputData reply;
  if (!ReadAdvertisingReply(input, reply)) return 0;
  // A reply read whole is written back as the same bytes.
  TMemoryStream written;
  WriteAdvertisingReply(written, reply);
  fuzz::Check(written.Bytes().size() == input.Position());
  fuzz::Check(std::equal(written.Bytes().begin(), written.Bytes().end(), data));
  return 0;
}
