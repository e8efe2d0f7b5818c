#pragma once
// Messages addressed to window handles. A window may have a procedure; a
// posted message runs on the window's thread, first through that thread's
// get-message hooks, then through the procedure and the thread's
// call-window-proc-return hooks; a sent message skips the get-message
// hooks. Windows form a tree by their parents, so that a child finds the
// top-level window above it.
#include <cstdint>
#include <functional>

#include "platform/win/WindowHandle.h"

namespace pelmora::win {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_USER = 0x0400;
// Activation states in the low word of WM_ACTIVATE's wParam; the high word
// is non-zero while the window is minimized.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

constexpr WPARAM MakeWParam(std::uint16_t low, std::uint16_t high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
constexpr std::uint16_t LoWord(WPARAM value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t HiWord(WPARAM value) {
  return static_cast<std::uint16_t>((value >> 16) & 0xFFFF);
}

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// What call-window-proc-return hooks receive: the message and its result.
struct CWPRETSTRUCT {
  LRESULT lResult = 0;
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = 0;
};

using WindowProc = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// Replaces the window's procedure and answers the one it had (empty when
// none), so that a replacement can pass messages on to it.
WindowProc SetWindowProc(HWND window, WindowProc proc);
void SetParentWindow(HWND window, HWND parent);
// 0 for a top-level or unknown window.
HWND GetParentWindow(HWND window);
// The top-level window above `window` (the window itself when it has no
// parent); 0 for an unknown handle.
HWND GetRootWindow(HWND window);

// Queues the message for the window's thread; false for an unknown handle.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window's procedure now; it must be called on the window's
// thread (raises com::Exception otherwise). 0 for a window without a
// procedure; the call-window-proc-return hooks see every message.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace pelmora::win
