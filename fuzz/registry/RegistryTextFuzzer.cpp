// The registry file is read back from disk, where anything may have been
// written: whatever parses must write back to text that parses to the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/com/Exception.h"
#include "platform/com/RegistryText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace com = pelmora::com;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::string written = com::WriteRegistryText(com::ParseRegistryText(text, "fuzz"));
    if (com::WriteRegistryText(com::ParseRegistryText(written, "again")) != written) std::abort();
  } catch (const com::Exception&) {
  }
  return 0;
}
