/*
 * Issues window handles from the shared window table and maps each one to its thread's loop; every
 * access holds the table's mutex.
 */
#include "platform/win/WindowHandle.h"

#include "platform/win/WindowTable.h"

namespace pelmora::win {

namespace detail {

// Built on first use and shared by every caller in the process.
WindowTable& Windows() {
  static WindowTable table;
  return table;
}

}  // namespace detail

using detail::Windows;

HWND CreateWindowHandle(TMessageLoop& loop) {
  auto& registry = Windows();
  std::lock_guard lock(registry.mutex);
  HWND window = registry.next;
  // Handles start at 0x10000 and step by 4, and next only grows, so a destroyed handle's number is
  // not issued again.
  registry.next += 4;
  registry.windows[window].loop = &loop;
  return window;
}

void DestroyWindowHandle(HWND window) {
  auto& registry = Windows();
  std::lock_guard lock(registry.mutex);
  registry.windows.erase(window);
}

TMessageLoop* WindowLoop(HWND window) {
  auto& registry = Windows();
  std::lock_guard lock(registry.mutex);
  auto it = registry.windows.find(window);
  return it == registry.windows.end() ? nullptr : it->second.loop;
}

bool PostToWindow(HWND window, Task task) {
  auto& registry = Windows();
  std::lock_guard lock(registry.mutex);
  auto it = registry.windows.find(window);
  if (it == registry.windows.end()) return false;
  it->second.loop->Post(std::move(task));
  return true;
}

}  // namespace pelmora::win
