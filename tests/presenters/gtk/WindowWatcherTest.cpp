// The window manager's view of browser windows: finding a process's window
// by its rectangle or its frame's, the frame's edges around it, and hearing
// which one is active (a window transient for it counting as it) and when
// one moves.
#include <gmock/gmock.h>
#include <unistd.h>

#include <mutex>

#include "platform/com/WideText.h"
#include "presenters/gtk/GtkDesktop.h"
#include "presenters/x11/BrowserWindowFind.h"
#include "presenters/x11/WindowFrame.h"
#include "presenters/x11/WindowWatcher.h"

namespace pelmora {
namespace {

using namespace forms;
using namespace std::chrono_literals;

class WindowWatcherTest : public test::GtkPresenterTest {
 protected:
  // A top-level window standing in for a browser window.
  unsigned long ShowWindow(TForm& form, TRect bounds) {
    form.SetCaption(com::ToWide(form.Name()));
    form.SetBounds(bounds);
    form.Show();
    Settle(300ms);
    return presenter->XidOf(form);
  }
  void Activate(unsigned long xid) {
    desktop->Run("xdotool windowactivate --sync " + std::to_string(xid) + " 2>/dev/null");
  }
  // Waits until the watcher told that change.
  bool Told(x11::TXid from, x11::TXid to) {
    return loop.RunUntil(
        [&] {
          std::lock_guard lock(mutex);
          return std::find(changes.begin(), changes.end(), std::pair{from, to}) != changes.end();
        },
        5s);
  }
  x11::TWatchEvents Events() {
    x11::TWatchEvents events;
    events.ActiveChanged = [this](x11::TXid from, x11::TXid to) {
      std::lock_guard lock(mutex);
      changes.emplace_back(from, to);
    };
    events.Moved = [this](x11::TXid window, TRect bounds) {
      std::lock_guard lock(mutex);
      moves.emplace_back(window, bounds);
    };
    return events;
  }

  std::mutex mutex;
  std::vector<std::pair<x11::TXid, x11::TXid>> changes;
  std::vector<std::pair<x11::TXid, TRect>> moves;
};

TEST_F(WindowWatcherTest, FindsTheProcesssWindowByItsRectangle) {
  TForm first("FirstWindow"), second("SecondWindow");
  unsigned long a = ShowWindow(first, {100, 120, 400, 300});
  unsigned long b = ShowWindow(second, {600, 120, 400, 300});
  ASSERT_TRUE(a && b);
  x11::TXConnection connection;
  auto bounds = connection.Bounds(b);
  ASSERT_TRUE(bounds);
  x11::TBrowserWindowHints hints{getpid(), "", [&] { return bounds; }};
  EXPECT_EQ(x11::FindBrowserWindow(connection, hints, 2s), b);
  hints.Pid = getpid() + 100000;
  EXPECT_EQ(x11::FindBrowserWindow(connection, hints, 200ms), 0u) << "another process's";
  first.Hide();
  second.Hide();
}

TEST_F(WindowWatcherTest, FrameEdgesAreTheOnesTheWindowManagerDrew) {
  x11::TXConnection connection;
  for (auto style :
       {TFormBorderStyle::bsSizeable, TFormBorderStyle::bsDialog, TFormBorderStyle::bsNone}) {
    SCOPED_TRACE(static_cast<int>(style));
    TForm form("FramedWindow");
    form.SetBorderStyle(style);
    unsigned long xid = ShowWindow(form, {200, 150, 400, 300});
    ASSERT_NE(xid, 0u);
    // As the window manager tells it (_NET_FRAME_EXTENTS), once it has
    // framed the window.
    std::optional<test::TWindowBox> own, framed;
    Eventually(
        [&] {
          own = test::TDesktop::WindowBox(xid);
          framed = test::TDesktop::FrameBox(xid);
          return own && framed && (style == TFormBorderStyle::bsNone || framed->y < own->y);
        },
        5s);
    ASSERT_TRUE(own && framed);
    TRect window{own->x, own->y, own->width, own->height};
    TRect frame{framed->x, framed->y, framed->width, framed->height};
    auto edges = x11::FrameEdgesOf(connection.Get(), xid);
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->Top > 0, style != TFormBorderStyle::bsNone);
    EXPECT_EQ(x11::Framed(window, *edges), frame);
    EXPECT_EQ(x11::Unframed(frame, *edges), window);
    // A browser that reports its frame's rectangle (Firefox) is found by it.
    x11::TBrowserWindowHints hints{getpid(), "", [&] { return std::optional(frame); }, true};
    EXPECT_EQ(x11::FindBrowserWindow(connection, hints, 2s), xid);
    form.Hide();
  }
  EXPECT_FALSE(x11::FrameEdgesOf(connection.Get(), 0x7fffff0)) << "no such window";
}

TEST_F(WindowWatcherTest, TellsWhichWatchedWindowIsActiveAndWhenOneMoves) {
  TForm first("FirstWindow"), second("SecondWindow"), dialog("OwnedDialog"), other("Unwatched");
  unsigned long a = ShowWindow(first, {100, 120, 400, 300});
  unsigned long b = ShowWindow(second, {600, 120, 400, 300});
  unsigned long u = ShowWindow(other, {300, 500, 300, 200});
  ASSERT_TRUE(a && b && u);
  Activate(u);
  x11::TWindowWatcher watcher(Events());
  watcher.Watch(a);
  watcher.Watch(b);
  Activate(a);
  EXPECT_TRUE(Told(0, a));
  Activate(b);
  EXPECT_TRUE(Told(a, b));
  // A dialog kept above the first window counts as that window.
  const win::HWND firstHandle = 7001;
  presenter->BindBrowserWindow(firstHandle, a);
  dialog.SetOwnerWindow(firstHandle);
  unsigned long d = ShowWindow(dialog, {200, 200, 200, 100});
  Activate(d);
  EXPECT_TRUE(Told(b, a));
  Activate(u);
  EXPECT_TRUE(Told(a, 0));

  desktop->Run("xdotool windowmove --sync " + std::to_string(b) + " 500 300");
  x11::TXConnection connection;
  auto moved = connection.Bounds(b);
  ASSERT_TRUE(moved);
  EXPECT_NE(moved->Top, 120);
  // The last word on the window is its place now.
  EXPECT_TRUE(loop.RunUntil(
      [&] {
        std::lock_guard lock(mutex);
        return !moves.empty() && moves.back() == std::pair{x11::TXid(b), *moved};
      },
      5s));
  for (TForm* form : {&first, &second, &dialog, &other}) form->Hide();
}

}  // namespace
}  // namespace pelmora
