#pragma once
// The user's settings of one browser window: seven bytes, exchanged with the
// manager packed into one byte (bits 0 to 5 the six switches, bits 6 and 7
// the action on submit).
#include <array>
#include <cstdint>

namespace pelmora {

enum TSettingIndex : std::size_t {
  siAutoFill = 0,        // auto fill existing forms
  siAutoSubmit = 1,      // auto submit existing forms
  siAskConfirm = 2,      // ask confirmation if a link or link text changed
  siAutoShow = 3,        // show the form-card selection dialog automatically
  siAutoFillNew = 4,     // auto fill new forms
  siAutoBind = 5,        // auto bind fields of new forms
  siOnSubmitAction = 6,  // TSubmitAction
};

enum TSubmitAction : std::uint8_t { saNothing = 0, saShowDialog = 1, saStoreAutomatically = 2 };

inline constexpr std::size_t kSettingCount = 7;
using TAgentSettings = std::array<std::uint8_t, kSettingCount>;

inline constexpr TAgentSettings kDefaultSettings{1, 0, 0, 1, 1, 0, saShowDialog};

std::uint8_t PackSettings(const TAgentSettings& settings);
// Higher bits than the low byte are ignored.
TAgentSettings UnpackSettings(std::int32_t packed);

}  // namespace pelmora
