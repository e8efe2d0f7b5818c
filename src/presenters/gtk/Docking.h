#pragma once
// Where a band's bar goes on a desktop, so that it covers nothing of its
// browser window: docked to the window's top edge, left edges aligned, just
// above it. The window is its rectangle as the user sees it, with the
// window manager's frame (and title bar) around it. Beside a maximized
// window the bar stands at the screen's top edge and reserves its strip
// there, as a panel does, for the window manager to keep the window below
// it. Any other window with no room above it is moved down (and made
// shorter by as much, while it stays tall enough) to make the room.
#include <optional>

#include "platform/forms/Types.h"

namespace pelmora::gtk {

struct TDockPlan {
  forms::TPoint Bar;
  // Where the browser window must go to make room; nothing when it stays.
  std::optional<forms::TRect> Browser;
  // The bar reserves its strip of the screen (the browser is maximized).
  bool Reserve = false;
};

// The shortest a browser window is made to give the bar room; a shorter
// one is moved down whole.
inline constexpr int kShortestBrowser = 200;

TDockPlan PlanDocking(const forms::TRect& browser, int barHeight, const forms::TRect& screen,
                      bool maximized);

}  // namespace pelmora::gtk
