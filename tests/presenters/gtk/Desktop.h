#pragma once
// A private desktop for tests: Xvfb on a free display with openbox as
// window manager, or a GNOME Wayland session (mutter, headless, with
// Xwayland); a session bus (and through it the accessibility bus), and HOME
// and the XDG folders in a temporary directory, all gone again when the
// desktop goes.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pelmora::test {

// An X window's place on the screen.
struct TWindowBox {
  int x = 0, y = 0, width = 0, height = 0;
};

class TDesktop {
 public:
  // False when Xvfb is not installed.
  static bool Available();
  // False when mutter or Xwayland is not installed.
  static bool WaylandAvailable();
  // Starts everything and points DISPLAY (and on Wayland WAYLAND_DISPLAY
  // and XAUTHORITY), HOME and XDG_* at it; raises std::runtime_error when
  // the desktop does not come up. On Wayland nothing tells programs to take
  // X11: what they choose is theirs.
  explicit TDesktop(bool wayland = false);
  ~TDesktop();
  TDesktop(const TDesktop&) = delete;
  TDesktop& operator=(const TDesktop&) = delete;

  // Runs the command on the desktop; answers its exit status.
  int Run(const std::string& command) const;
  // Runs the command on the desktop; answers what it printed.
  static std::string Output(const std::string& command);
  // xwininfo's absolute place of the X window; nothing when it is gone.
  static std::optional<TWindowBox> WindowBox(unsigned long xid);
  // The X window as the user sees it: its place grown by the frame the
  // window manager says it drew around it (_NET_FRAME_EXTENTS); the
  // window's own place without a frame.
  static std::optional<TWindowBox> FrameBox(unsigned long xid);
  // Saves the X window's content (0: the whole screen) as a PNG file. On
  // Wayland the screen is the X windows as they stand and stack.
  void Screenshot(unsigned long xid, const std::filesystem::path& file) const;
  // Moves the pointer to the screen position and clicks the button.
  void Click(int x, int y, int button = 1) const;
  // Types the text (or presses the key) on the window that has the focus.
  void Type(const std::string& text) const;
  void Key(const std::string& key) const;

 private:
  void StartSessionBus();
  void StartX11();
  void StartWayland();
  void ScreenOfWindows(const std::filesystem::path& file) const;

  std::filesystem::path home_;
  pid_t bus_ = 0;
  std::string display_;
  pid_t server_ = 0;
  pid_t manager_ = 0;
  bool wayland_ = false;
};

}  // namespace pelmora::test
