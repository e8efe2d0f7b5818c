/*
 * Places the chooser of the given size right of the browser window, else left of it, else inside
 * it at its right edge below the toolbar band, always clamped to the screen rectangle.
 */
#include "dialogs/ChooserPlacement.h"

#include <algorithm>

namespace pelmora {

forms::TRect ChooserBounds(const forms::TRect& browser, int width, int height,
                           const forms::TRect& screen) {
  // Level with the window's top, kept on the screen.
  int top = std::clamp(browser.Top, screen.Top, std::max(screen.Top, screen.Bottom() - height));
  if (browser.Right() + width <= screen.Right()) return {browser.Right(), top, width, height};
  if (browser.Left - width >= screen.Left) return {browser.Left - width, top, width, height};
  // Screen 0,0 1920x1080, maximised browser 0,0 1920x1040, chooser 330x278: neither side fits, so
  // top is clamp(128, 0, 802) = 128 and left is clamp(1590, 0, 1590) = 1590.
  int inside = std::clamp(browser.Top + kBrowserToolbarHeight, screen.Top,
                          std::max(screen.Top, screen.Bottom() - height));
  int left = std::clamp(browser.Right() - width, screen.Left, std::max(screen.Left, screen.Right() - width));
  return {left, inside, width, height};
}

}  // namespace pelmora
