#pragma once
// A connection of our own to the X server (not the toolkit's), so that it
// can be used from any one thread, with the few window-manager properties
// the desktop code reads. X errors on it (a window that went away) are
// caught and answered as "not found", never raised to the process.
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Types.h"

typedef struct _XDisplay Display;

namespace pelmora::x11 {

using TXid = unsigned long;

class TXConnection {
 public:
  // Opens $DISPLAY; raises std::runtime_error when it cannot.
  TXConnection();
  ~TXConnection();
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;

  Display* Get() const { return display_; }
  TXid Root() const;
  unsigned long Atom(const char* name);

  // The window's CARDINAL or WINDOW list property; empty when unset.
  std::vector<unsigned long> Numbers(TXid window, const char* property);
  // The window's string property (UTF-8 or Latin-1 text, NUL-separated
  // parts joined by '\n'); empty when unset.
  std::string Text(TXid window, const char* property);
  // The managed top-level windows, oldest first (_NET_CLIENT_LIST).
  std::vector<TXid> ClientList();
  // The window the window manager calls active; 0 when none.
  TXid ActiveWindow();
  // The window it is transient for; 0 when none.
  TXid TransientFor(TXid window);
  // The window's rectangle on the screen; nothing once it is gone.
  std::optional<forms::TRect> Bounds(TXid window);
  // The child of the root that holds the window (its frame when the window
  // manager reparented it); the window itself when it is a root child.
  TXid FrameOf(TXid window);

 private:
  Display* display_ = nullptr;
};

}  // namespace pelmora::x11
