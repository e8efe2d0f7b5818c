#pragma once
// The console's `action`: a click on the button of a window's band, as the
// user clicks it, found by its caption as the band shows it (translated by
// the manager). A drop-down button opens its menu, and an entry named after
// the caption is picked from it.
#include "host/BrowseConsole.h"

namespace pelmora::host {

void AddBandCommands(TBrowseConsole& console, TBrowseSession& session);

}  // namespace pelmora::host
