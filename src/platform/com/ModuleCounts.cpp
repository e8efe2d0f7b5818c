#include "platform/com/ModuleCounts.h"

#include <atomic>

namespace pelmora::com {

namespace {
std::atomic<std::int32_t> gObjects{0};
std::atomic<std::int32_t> gLocks{0};
}  // namespace

void ModuleCounts::ObjectCreated() noexcept { ++gObjects; }
void ModuleCounts::ObjectDestroyed() noexcept { --gObjects; }
void ModuleCounts::Lock(bool lock) noexcept {
  if (lock) {
    ++gLocks;
    return;
  }
  // An unlock without a lock must not leave the module locked for good.
  std::int32_t held = gLocks;
  while (held > 0 && !gLocks.compare_exchange_weak(held, held - 1)) {
  }
}
std::int32_t ModuleCounts::ObjectCount() noexcept { return gObjects; }
std::int32_t ModuleCounts::LockCount() noexcept { return gLocks; }
bool ModuleCounts::Idle() noexcept { return gObjects == 0 && gLocks == 0; }

}  // namespace pelmora::com
