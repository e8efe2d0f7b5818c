#include "presenters/x11/XConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "presenters/x11/WindowFrame.h"

namespace pelmora::x11 {

namespace {

// Xlib reports errors through one process-wide handler. Errors on our own
// connections are dropped: every call of this file checks its own result,
// and a window may vanish between two calls at any time. Errors on other
// connections (the toolkit's) go to the handler that was there before.
std::mutex connectionsLock;
std::vector<Display*> connections;
XErrorHandler previousHandler = nullptr;

int DropOwnErrors(Display* display, XErrorEvent* error) {
  {
    std::lock_guard lock(connectionsLock);
    if (std::find(connections.begin(), connections.end(), display) != connections.end()) return 0;
  }
  return previousHandler ? previousHandler(display, error) : 0;
}

template <class T>
struct XFreeing {
  T* data = nullptr;
  ~XFreeing() {
    if (data) XFree(data);
  }
};

}  // namespace

TXConnection::TXConnection() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  std::lock_guard lock(connectionsLock);
  if (connections.empty()) previousHandler = XSetErrorHandler(DropOwnErrors);
  connections.push_back(display_);
}

TXConnection::~TXConnection() {
  XCloseDisplay(display_);
  std::lock_guard lock(connectionsLock);
  std::erase(connections, display_);
}

TXid TXConnection::Root() const { return DefaultRootWindow(display_); }

unsigned long TXConnection::Atom(const char* name) { return XInternAtom(display_, name, False); }

namespace {

// The property's items when it is set in `format` (8 or 32 bits), else none.
struct TProperty {
  XFreeing<unsigned char> data;
  unsigned long count = 0;
};

bool ReadProperty(Display* display, TXid window, unsigned long property, int wanted,
                  TProperty& read) {
  ::Atom type;
  int format = 0;
  unsigned long after = 0;
  return XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type,
                            &format, &read.count, &after, &read.data.data) == Success &&
         format == wanted && read.data.data;
}

}  // namespace

std::vector<unsigned long> TXConnection::Numbers(TXid window, const char* property) {
  TProperty read;
  if (!ReadProperty(display_, window, Atom(property), 32, read)) return {};
  // Format 32 items arrive as longs, whatever the width of a long.
  auto* items = reinterpret_cast<unsigned long*>(read.data.data);
  return {items, items + read.count};
}

std::string TXConnection::Text(TXid window, const char* property) {
  TProperty read;
  if (!ReadProperty(display_, window, Atom(property), 8, read)) return {};
  std::string text(reinterpret_cast<char*>(read.data.data), read.count);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  for (char& c : text)
    if (c == '\0') c = '\n';
  return text;
}

std::vector<TXid> TXConnection::ClientList() { return Numbers(Root(), "_NET_CLIENT_LIST"); }

TXid TXConnection::ActiveWindow() {
  auto active = Numbers(Root(), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active.front();
}

TXid TXConnection::TransientFor(TXid window) {
  ::Window owner = 0;
  return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

std::optional<forms::TRect> TXConnection::Bounds(TXid window) {
  return WindowBounds(display_, window);
}

TXid TXConnection::FrameOf(TXid window) { return x11::FrameOf(display_, window); }

}  // namespace pelmora::x11
