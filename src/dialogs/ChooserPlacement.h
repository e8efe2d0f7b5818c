#pragma once
// Where the fill chooser stands: beside the browser window (its right side,
// else its left one), so that it covers neither the page nor the browser's
// own toolbar (its menu, profile and extension buttons sit at the top
// right). Only a browser window that leaves no room on either side (a
// maximized one) has the chooser inside, at its right edge below the
// browser's tab strip and toolbar.
#include "platform/forms/Types.h"

namespace pelmora {

// The height of a browser's tab strip, toolbar and bookmarks bar together,
// at the most: the chooser placed inside the window starts below it.
inline constexpr int kBrowserToolbarHeight = 128;

forms::TRect ChooserBounds(const forms::TRect& browser, int width, int height,
                           const forms::TRect& screen);

}  // namespace pelmora
