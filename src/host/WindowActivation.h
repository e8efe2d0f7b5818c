#pragma once
// A session window became (or stopped being) the one the user works in:
// its top-level window hears WM_ACTIVATE, so the window hooks tell its
// bands, and its agent's GUIActive follows, as a toolbar host puts it, so
// the fill chooser and notices hide and show again. On the window's thread.
#include "host/SessionWindow.h"

namespace pelmora::host {

void ReportActivation(TSessionWindow& window, bool active);

}  // namespace pelmora::host
