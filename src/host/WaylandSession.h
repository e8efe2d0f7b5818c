#pragma once
// A GNOME (or any) Wayland session. A Wayland client cannot place its own
// windows, and the Pelmora Bar must stand on its browser window's top edge
// and follow it: so on such a session the browser and Pelmora's own windows
// all run on Xwayland, one X world where docking works as on X11.
#include <string>

namespace pelmora::host {

// Whether the desktop is a Wayland session.
bool OnWayland();

// On a Wayland session: sends the browser (Chromium gets its X11 platform
// anyway) and this program's GTK windows to Xwayland and answers the line
// that tells the user so; elsewhere answers nothing. Raises CommandError,
// naming what to install, when the session has no Xwayland.
std::string KeepToXwayland();

}  // namespace pelmora::host
