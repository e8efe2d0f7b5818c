/*
 * Maps the seven setting bytes to one byte and back. Switches 0 to 5 take one bit each, and the
 * submit action takes bits 6 and 7.
 */
#include "common/AgentSettings.h"

namespace pelmora {

namespace {
// siOnSubmitAction is 6, so the switches are indexes 0 to 5.
constexpr std::size_t kSwitchCount = siOnSubmitAction;
constexpr unsigned kSubmitActionShift = 6;
}  // namespace

std::uint8_t PackSettings(const TAgentSettings& settings) {
  unsigned packed = 0;
  for (std::size_t bit = 0; bit < kSwitchCount; ++bit) {
    // Any nonzero switch byte sets its bit.
    if (settings[bit] != 0) packed |= 1u << bit;
  }
  // Only the action's low two bits are kept. Example: saStoreAutomatically (2) adds 0x80.
  packed |= (settings[siOnSubmitAction] & 3u) << kSubmitActionShift;
  return static_cast<std::uint8_t>(packed);
}

TAgentSettings UnpackSettings(std::int32_t packed) {
  auto bits = static_cast<std::uint32_t>(packed);
  TAgentSettings settings{};
  for (std::size_t bit = 0; bit < kSwitchCount; ++bit) settings[bit] = (bits >> bit) & 1u;
  // Unpacked switches are always 0 or 1.
  settings[siOnSubmitAction] = static_cast<std::uint8_t>((bits >> kSubmitActionShift) & 3u);
  return settings;
}

}  // namespace pelmora
