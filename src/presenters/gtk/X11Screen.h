#pragma once
// What GTK 4 leaves out on X11 and the forms need: screen positions of
// windows and of the pointer, and moving a window. GTK thread only.
#include <gtkmm.h>

#include <optional>

#include "platform/forms/Types.h"

namespace pelmora::gtk {

// The X window of a realized GTK window, 0 before it is realized.
unsigned long XidOf(Gtk::Window& window);
// Screen position of the window's top-left content pixel.
forms::TPoint ScreenOrigin(Gtk::Window& window);
forms::TPoint PointerPosition();
// The X window's rectangle on screen; false when there is no such window.
bool XWindowBounds(unsigned long xid, forms::TRect& bounds);
// The rectangle of the window manager's frame around the X window, title
// bar included (the window as the user sees it); the window's own when the
// window manager drew no frame; false when there is no such window.
bool XFrameBounds(unsigned long xid, forms::TRect& bounds);
// Places the shown window's content at the screen position.
void MoveWindow(Gtk::Window& window, forms::TPoint screenPos);
// Keeps the realized window above the X window `owner` (WM_TRANSIENT_FOR);
// the window manager then counts it as that window's.
void SetTransientFor(Gtk::Window& window, unsigned long owner);
// The screen, as the first monitor covers it.
forms::TRect ScreenRect();
// Whether the window manager has the X window maximized (vertically).
bool XWindowMaximized(unsigned long xid);
// Keeps the realized window out of task bars and pagers.
void KeepOffTaskbar(Gtk::Window& window);
// Makes the realized window a panel (the dock window type) or an ordinary
// window again; the window manager reads it when the window is mapped.
void SetPanelType(Gtk::Window& window, bool panel);
// Reserves the screen's strip from its top edge down to the bottom of
// `strip`, over strip's width, for the window (_NET_WM_STRUT_PARTIAL);
// nothing: reserves none.
void ReserveTopStrip(Gtk::Window& window, std::optional<forms::TRect> strip);

}  // namespace pelmora::gtk
