/*
 * Reads window and frame geometry from the X server and converts rectangles between a client
 * window and the frame around it. FrameEdgesOf prefers the edges the window manager announces;
 * otherwise it measures the gap to the window's top-level ancestor. VisibleFrameBounds applies
 * those edges through Framed, and Unframed undoes Framed with the same edges.
 */
#include "presenters/x11/WindowFrame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pelmora::x11 {

namespace {

// The edges the window manager says it drew (_NET_FRAME_EXTENTS: left,
// right, top, bottom). A frame window may be larger than what the user
// sees: GNOME's mutter keeps invisible borders around it to resize by.
std::optional<TFrameEdges> AnnouncedEdges(Display* display, TXid window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // True asks only for an existing atom: None means no client ever created it, so no extents are
  // announced and nothing is returned.
  Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (extents == None || XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                                            &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<TFrameEdges> edges;
  if (data && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* value = reinterpret_cast<const long*>(data);
    // The property is ordered left, right, top, bottom, so items 2 and 1 are swapped into Top and
    // Right.
    edges = TFrameEdges{static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                        static_cast<int>(value[3])};
  }
  if (data) XFree(data);
  return edges;
}

}  // namespace

std::optional<forms::TRect> WindowBounds(Display* display, TXid window) {
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  ::Window child;
  // Translating the origin to root coordinates gives the screen position even inside a frame,
  // where the attributes' x and y are relative to the parent.
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    return std::nullopt;
  return forms::TRect{x, y, attributes.width, attributes.height};
}

TXid FrameOf(Display* display, TXid window) {
  TXid root = DefaultRootWindow(display);
  for (TXid at = window;;) {
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool read = XQueryTree(display, at, &rootReturn, &parent, &children, &count) != 0;
    if (children) XFree(children);
    if (!read) return window;
    // The walk stops at the ancestor whose parent is the root; a zero parent also stops it.
    if (parent == root || parent == 0) return at;
    at = parent;
  }
}

std::optional<TFrameEdges> FrameEdgesOf(Display* display, TXid window) {
  auto own = WindowBounds(display, window);
  if (!own) return std::nullopt;
  // `own` is read first so that a vanished window gives nothing, even when edges are announced.
  if (auto announced = AnnouncedEdges(display, window)) return announced;
  auto frame = WindowBounds(display, FrameOf(display, window));
  if (!frame) return std::nullopt;
  return TFrameEdges{own->Left - frame->Left, own->Top - frame->Top, frame->Right() - own->Right(),
                     frame->Bottom() - own->Bottom()};
}

std::optional<forms::TRect> VisibleFrameBounds(Display* display, TXid window) {
  auto own = WindowBounds(display, window);
  auto edges = FrameEdgesOf(display, window);
  if (!own || !edges) return std::nullopt;
  return Framed(*own, *edges);
}

forms::TRect Framed(const forms::TRect& window, const TFrameEdges& edges) {
  // Example: a window at (10, 40) sized 800x600 with edges 10, 40, 10, 10 gives a frame at (0, 0)
  // sized 820x650, and Unframed turns it back.
  return {window.Left - edges.Left, window.Top - edges.Top, window.Width + edges.Left + edges.Right,
          window.Height + edges.Top + edges.Bottom};
}

forms::TRect Unframed(const forms::TRect& frame, const TFrameEdges& edges) {
  return {frame.Left + edges.Left, frame.Top + edges.Top, frame.Width - edges.Left - edges.Right,
          frame.Height - edges.Top - edges.Bottom};
}

}  // namespace pelmora::x11
