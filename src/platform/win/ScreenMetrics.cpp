/*
 * Keeps one process-wide rectangle behind a mutex, so any thread reads or replaces it whole.
 */
#include "platform/win/ScreenMetrics.h"

#include <mutex>

namespace pelmora::win {

namespace {
std::mutex mutex;
TScreenRect screen;
}  // namespace

TScreenRect VirtualScreen() {
  std::lock_guard lock(mutex);
  return screen;
}

void SetVirtualScreen(TScreenRect rect) {
  std::lock_guard lock(mutex);
  screen = rect;
}

}  // namespace pelmora::win
