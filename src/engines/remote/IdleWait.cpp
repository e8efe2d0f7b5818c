/*
 * The loop runs in slices of at most a quarter of the quiet time. After each slice the code checks
 * whether busy has stayed false for the whole quiet time since it last answered true, or whether
 * gone answered true. Time starts counting at the call, so even a tab that was never busy waits 80
 * ms.
 */
#include "engines/remote/IdleWait.h"

#include <algorithm>

namespace pelmora::remote {

bool RunUntilIdle(win::TMessageLoop& loop, const std::function<bool()>& busy,
                  const std::function<bool()>& gone, std::chrono::milliseconds timeout) {
  auto quietSince = std::chrono::steady_clock::now();
  auto deadline = quietSince + timeout;
  auto idle = [&] {
    if (gone()) return true;
    auto now = std::chrono::steady_clock::now();
    if (busy()) {
      quietSince = now;
      return false;
    }
    // For example, if busy last answered true at 100 ms, the tab counts as idle from 180 ms on.
    return now - quietSince >= kQuietTime;
  };
  // In slices, so that the quiet time is noticed when no event comes.
  while (!idle()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, kQuietTime / 4);
    loop.RunUntil(idle, std::chrono::duration_cast<std::chrono::milliseconds>(slice));
  }
  return true;
}

}  // namespace pelmora::remote
