#pragma once
// The engine a desktop session runs on when none is asked for: the user's
// default web browser when it is Firefox or Chromium, else Chromium.
#include <string>

#include "host/engine/BrowserEngine.h"

namespace pelmora::host {

// The engine for a default browser's desktop entry ("firefox-esr.desktop").
EngineKind EngineForDesktopEntry(const std::string& entry);
// What `xdg-settings get default-web-browser` says (empty when it cannot
// tell), made into an engine.
EngineKind DesktopDefaultEngine();

}  // namespace pelmora::host
