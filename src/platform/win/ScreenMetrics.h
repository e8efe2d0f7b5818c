#pragma once
// The virtual screen: the rectangle that holds every monitor of the
// desktop, in screen coordinates. The presenter that knows the desktop
// sets it; without one it is a single 1024 by 768 screen.
namespace pelmora::win {

struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 1024;
  int Height = 768;
};

TScreenRect VirtualScreen();
void SetVirtualScreen(TScreenRect screen);

}  // namespace pelmora::win
