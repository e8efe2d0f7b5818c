/*
 * Reaches the X server under GTK to read and move window positions, read the pointer and frame
 * bounds, and set window hints and struts. Each function first gets the Xlib display and the
 * window's X id. When GTK is not on X11 or the window has no surface yet, it does nothing or
 * answers an empty or false value. Reads that may hit a vanished window run inside GDK's error
 * trap.
 */
#include "presenters/gtk/X11Screen.h"

#include <gdk/x11/gdkx.h>
#include <X11/Xatom.h>

#include "presenters/x11/WindowFrame.h"

namespace pelmora::gtk {

using namespace forms;

namespace {

Display* XDisplayOf() {
  GdkDisplay* display = gdk_display_get_default();
  return GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// Offset of the window's content within its GDK surface, which may include client-side
// decorations; positions on screen add or subtract it.
TPoint SurfaceOffset(Gtk::Window& window) {
  double x = 0, y = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window.gobj()), &x, &y);
  return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

unsigned long XidOf(Gtk::Window& window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  return surface && GDK_IS_X11_SURFACE(surface) ? gdk_x11_surface_get_xid(surface) : 0;
}

TPoint ScreenOrigin(Gtk::Window& window) {
  Display* display = XDisplayOf();
  unsigned long xid = XidOf(window);
  if (!display || !xid) return {};
  int x = 0, y = 0;
  ::Window child;
  // Translates the surface's origin to root coordinates; e.g. a surface at 100,50 with an offset
  // of 20,10 gives a content origin of 120,60.
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  TPoint offset = SurfaceOffset(window);
  return {x + offset.X, y + offset.Y};
}

TPoint PointerPosition() {
  Display* display = XDisplayOf();
  if (!display) return {};
  ::Window root, child;
  int x = 0, y = 0, windowX, windowY;
  unsigned int mask;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
  return {x, y};
}

namespace {

// The rectangle `read` finds on the toolkit's connection; false when the
// window is gone (the window manager may drop a frame at any time).
bool TrappedBounds(unsigned long xid, TRect& bounds,
                   std::optional<TRect> (*read)(Display*, unsigned long)) {
  Display* display = XDisplayOf();
  if (!display || !xid) return false;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  std::optional<TRect> known = read(display, xid);
  // The trap pop reports any error the X calls raised, so a window gone mid-read yields false and
  // leaves bounds untouched.
  bool failed = gdk_x11_display_error_trap_pop(gdk_display_get_default()) != 0;
  if (!known || failed) return false;
  bounds = *known;
  return true;
}

}  // namespace

bool XWindowBounds(unsigned long xid, TRect& bounds) {
  return TrappedBounds(xid, bounds, x11::WindowBounds);
}

bool XFrameBounds(unsigned long xid, TRect& bounds) {
  return TrappedBounds(xid, bounds, [](Display* display, unsigned long window) {
    return x11::VisibleFrameBounds(display, window);
  });
}

void MoveWindow(Gtk::Window& window, TPoint screenPos) {
  Display* display = XDisplayOf();
  unsigned long xid = XidOf(window);
  if (!display || !xid) return;
  TPoint offset = SurfaceOffset(window);
  // The inverse of ScreenOrigin: moving the content to 120,60 with offset 20,10 moves the X window
  // to 100,50.
  XMoveWindow(display, xid, screenPos.X - offset.X, screenPos.Y - offset.Y);
  XFlush(display);
}

}  // namespace pelmora::gtk

namespace pelmora::gtk {

void SetTransientFor(Gtk::Window& window, unsigned long owner) {
  Display* display = XDisplayOf();
  unsigned long xid = XidOf(window);
  if (!display || !xid || !owner) return;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  XSetTransientForHint(display, xid, owner);
  XFlush(display);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

forms::TRect ScreenRect() {
  auto monitors = Gdk::Display::get_default()->get_monitors();
  // Only the first monitor in the display's list is measured; with no monitor the rectangle is
  // empty.
  auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(0));
  if (!monitor) return {};
  Gdk::Rectangle screen;
  monitor->get_geometry(screen);
  return {screen.get_x(), screen.get_y(), screen.get_width(), screen.get_height()};
}

}  // namespace pelmora::gtk

namespace pelmora::gtk {

namespace {

::Atom XAtom(const char* name) {
  return gdk_x11_get_xatom_by_name_for_display(gdk_display_get_default(), name);
}

}  // namespace

bool XWindowMaximized(unsigned long xid) {
  Display* display = XDisplayOf();
  if (!display || !xid) return false;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads up to 64 state atoms; format-32 data comes back as an array of unsigned long, hence the
  // cast below.
  bool read = XGetWindowProperty(display, xid, XAtom("_NET_WM_STATE"), 0, 64, False, XA_ATOM,
                                 &type, &format, &count, &after, &data) == Success;
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  bool maximized = false;
  if (read && data && type == XA_ATOM && format == 32) {
    auto* states = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i)
      if (states[i] == XAtom("_NET_WM_STATE_MAXIMIZED_VERT")) maximized = true;
  }
  if (data) XFree(data);
  return maximized;
}

void KeepOffTaskbar(Gtk::Window& window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
  gdk_x11_surface_set_skip_taskbar_hint(surface, true);
  gdk_x11_surface_set_skip_pager_hint(surface, true);
}

void SetPanelType(Gtk::Window& window, bool panel) {
  Display* display = XDisplayOf();
  unsigned long xid = XidOf(window);
  if (!display || !xid) return;
  ::Atom type = XAtom(panel ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_NORMAL");
  XChangeProperty(display, xid, XAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  XFlush(display);
}

void ReserveTopStrip(Gtk::Window& window, std::optional<TRect> strip) {
  Display* display = XDisplayOf();
  unsigned long xid = XidOf(window);
  if (!display || !xid) return;
  if (!strip) {
    // With no strip both strut properties are removed, giving the reserved space back.
    XDeleteProperty(display, xid, XAtom("_NET_WM_STRUT_PARTIAL"));
    XDeleteProperty(display, xid, XAtom("_NET_WM_STRUT"));
    XFlush(display);
    return;
  }
  // Left, right, top, bottom, then the start and end of each edge's strip.
  long partial[12] = {0, 0, strip->Bottom(), 0, 0, 0, 0, 0, strip->Left, strip->Right() - 1, 0, 0};
  // Only the top strut is set: its height reaches the strip's bottom edge, and it spans the
  // strip's columns from Left to Right() - 1, e.g. Left 0 and Right() 1920 give 0 to 1919.
  XChangeProperty(display, xid, XAtom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(partial), 12);
  // The older _NET_WM_STRUT takes just the first four values: left, right, top and bottom.
  XChangeProperty(display, xid, XAtom("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(partial), 4);
  XFlush(display);
}

}  // namespace pelmora::gtk
