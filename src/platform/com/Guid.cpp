/*
 * Formats a GUID as braced upper-case hexadecimal, and makes random version 4 GUIDs from two
 * 64-bit draws of a per-thread Mersenne Twister seeded once from std::random_device.
 */
#include "platform/com/Guid.h"

#include <fmt/format.h>

#include <random>

namespace pelmora::com {

std::string Guid::toString() const {
  return fmt::format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}",
                     data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4],
                     data4[5], data4[6], data4[7]);
}

Guid Guid::generate() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uint64_t a = engine();
  std::uint64_t b = engine();
  Guid g;
  g.data1 = static_cast<std::uint32_t>(a >> 32);
  g.data2 = static_cast<std::uint16_t>(a >> 16);
  // Only the low 12 bits of the first draw stay random here: its bits 16 to 63 already went to
  // data2 and data1, and bits 12 to 15 give way to the version nibble.
  g.data3 = static_cast<std::uint16_t>((a & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) g.data4[i] = static_cast<std::uint8_t>(b >> (56 - 8 * i));
  g.data4[0] = static_cast<std::uint8_t>((g.data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

}  // namespace pelmora::com
