#pragma once
// The window manager's frame around a client window (its title bar and
// borders): what the user sees as the window. A browser reports and moves
// either its own window or the frame, and the bar must clear the frame, so
// rectangles are turned from one into the other here, by the frame's edges
// as they are now. The reads work on any connection to the display, ours
// or the toolkit's; the caller traps X errors on its own connection.
#include <optional>

#include "platform/forms/Types.h"

typedef struct _XDisplay Display;

namespace pelmora::x11 {

using TXid = unsigned long;

// How far the frame reaches beyond the window on each side; all zero when
// the window manager draws none (a browser with its own title bar) or
// there is no window manager.
struct TFrameEdges {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TFrameEdges&) const = default;
};

// The window's rectangle on the screen; nothing once it is gone.
std::optional<forms::TRect> WindowBounds(Display* display, TXid window);
// The child of the root that holds the window (its frame when the window
// manager reparented it); the window itself when it is a root child.
TXid FrameOf(Display* display, TXid window);
// The frame's edges around the window as the user sees them (as the window
// manager announces them, else the frame window's); nothing once the
// window is gone.
std::optional<TFrameEdges> FrameEdgesOf(Display* display, TXid window);

// The window with its frame, as the user sees it on the screen.
std::optional<forms::TRect> VisibleFrameBounds(Display* display, TXid window);

forms::TRect Framed(const forms::TRect& window, const TFrameEdges& edges);
forms::TRect Unframed(const forms::TRect& frame, const TFrameEdges& edges);

}  // namespace pelmora::x11
