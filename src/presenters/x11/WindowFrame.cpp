#include "presenters/x11/WindowFrame.h"

#include <X11/Xlib.h>

namespace pelmora::x11 {

std::optional<forms::TRect> WindowBounds(Display* display, TXid window) {
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  ::Window child;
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
    if (parent == root || parent == 0) return at;
    at = parent;
  }
}

std::optional<TFrameEdges> FrameEdgesOf(Display* display, TXid window) {
  auto own = WindowBounds(display, window);
  auto frame = WindowBounds(display, FrameOf(display, window));
  if (!own || !frame) return std::nullopt;
  return TFrameEdges{own->Left - frame->Left, own->Top - frame->Top, frame->Right() - own->Right(),
                     frame->Bottom() - own->Bottom()};
}

forms::TRect Framed(const forms::TRect& window, const TFrameEdges& edges) {
  return {window.Left - edges.Left, window.Top - edges.Top, window.Width + edges.Left + edges.Right,
          window.Height + edges.Top + edges.Bottom};
}

forms::TRect Unframed(const forms::TRect& frame, const TFrameEdges& edges) {
  return {frame.Left + edges.Left, frame.Top + edges.Top, frame.Width - edges.Left - edges.Right,
          frame.Height - edges.Top - edges.Bottom};
}

}  // namespace pelmora::x11
