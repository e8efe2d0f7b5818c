#pragma once
// The fixed list of the toolbar's actions: what each is called, how it is
// shown, and which operation of the window's agent it runs. Icons are named
// icons of the desktop's icon theme, a coloured and a gray form each
// (docs/toolbar.md).
#include <array>
#include <cstdint>

#include "common/PMAgentIntfUnit.h"
#include "toolbar/PelmoraTLB.h"

namespace pelmora {

struct TPMAction {
  int CaptionId;  // string table; caption and hint are the same text
  PMActionType Type;
  const char16_t* Icon;
  const char16_t* GrayIcon;
  // The agent operation; null for an action that only opens its sub-actions.
  void (*Execute)(IPelmoraAgent& agent);
  // The checked state of a check action; null for the others.
  bool (*Checked)(IPelmoraAgent& agent);
};

struct TPMSubAction {
  int CaptionId;
  void (*Execute)(IPelmoraAgent& agent);
};

inline constexpr std::int32_t kActionCount = 10;
// The only action with sub-actions.
inline constexpr std::int32_t kProfileFieldAction = 6;
inline constexpr std::int32_t kSubActionCount = 3;

const std::array<TPMAction, kActionCount>& Actions();
const std::array<TPMSubAction, kSubActionCount>& SubActions();

// Null for an index outside the list.
const TPMAction* FindAction(std::int32_t index);
const TPMSubAction* FindSubAction(std::int32_t index, std::int32_t subIndex);

}  // namespace pelmora
