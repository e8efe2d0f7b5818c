#include "platform/win/WindowHandle.h"

#include <mutex>
#include <unordered_map>

namespace pelmora::win {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<HWND, TMessageLoop*> windows;
  HWND next = 0x10000;
};

Registry& Windows() {
  static Registry registry;
  return registry;
}

}  // namespace

HWND CreateWindowHandle(TMessageLoop& loop) {
  auto& registry = Windows();
  std::lock_guard lock(registry.mutex);
  HWND window = registry.next;
  registry.next += 4;
  registry.windows.emplace(window, &loop);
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
  return it == registry.windows.end() ? nullptr : it->second;
}

bool PostToWindow(HWND window, Task task) {
  auto& registry = Windows();
  std::lock_guard lock(registry.mutex);
  auto it = registry.windows.find(window);
  if (it == registry.windows.end()) return false;
  it->second->Post(std::move(task));
  return true;
}

}  // namespace pelmora::win
