#include "host/WaylandSession.h"

#include <cstdlib>

#include "host/CommandRegistry.h"

namespace pelmora::host {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool OnWayland() { return Set("WAYLAND_DISPLAY"); }

std::string KeepToXwayland() {
  if (!OnWayland()) return {};
  // Xwayland gives the session its X display.
  if (!Set("DISPLAY")) {
    throw CommandError(
        "this Wayland session has no Xwayland, which the Pelmora Bar needs to dock to the browser: "
        "install it (Debian: apt install xwayland) and log in again");
  }
  ::setenv("GDK_BACKEND", "x11", 1);         // our GTK windows, and Firefox's (a GTK program)
  ::setenv("MOZ_ENABLE_WAYLAND", "0", 1);    // Firefox would take Wayland when it can
  return "A Wayland session: the browser and Pelmora's windows run on Xwayland, where the bar docks to "
         "the browser.";
}

}  // namespace pelmora::host
