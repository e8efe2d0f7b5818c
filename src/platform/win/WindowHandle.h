#pragma once
// Window handles: a number that names a window of this process (0 is none)
// and leads to the message loop of the thread the window belongs to.
#include <cstdint>

#include "platform/win/MessageLoop.h"

namespace pelmora::win {

using HWND = std::uintptr_t;

// A new handle for a window whose objects live on `loop`'s thread.
HWND CreateWindowHandle(TMessageLoop& loop);
void DestroyWindowHandle(HWND window);
// The loop of the window's thread, or null for an unknown handle.
TMessageLoop* WindowLoop(HWND window);
// Posts the task to the window's thread; false for an unknown handle.
bool PostToWindow(HWND window, Task task);

}  // namespace pelmora::win
