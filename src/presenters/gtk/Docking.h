#pragma once
// Where a band's bar goes on a desktop: docked to the top edge of its
// browser window, left edges aligned, just above the window when the
// screen has room there, else just inside its top edge.
#include "platform/forms/Types.h"

namespace pelmora::gtk {

forms::TPoint DockedPlace(const forms::TRect& browser, int barHeight, const forms::TRect& screen);

}  // namespace pelmora::gtk
