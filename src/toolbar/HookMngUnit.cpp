/*
 * Keeps one hook per thread as entries of thread, handle and use count, all behind one mutex.
 * Acquire and Release find the calling thread's entry by its id. The first Acquire installs the
 * hook, and the Release that brings the count to zero removes it with the entry. Each step runs
 * inside Guarded under its own site code.
 */
#include "toolbar/HookMngUnit.h"

#include <algorithm>
#include <limits>

#include "common/ErrorReport.h"
#include "toolbar/ToolbarSiteCodes.h"

namespace pelmora {

THookManager::THookManager(int hookKind, win::HookProc proc) : hookKind_(hookKind), proc_(proc) {
  Guarded(site::kHookCreate, [&] {
    if (!proc_) throw Exception("a hook manager needs a hook procedure");
  });
}

THookManager::~THookManager() {
  try {
    // The catch below takes any exception, so the destructor never throws.
    Guarded(site::kHookDestroy, [&] {
      std::lock_guard lock(lock_);
      for (const TThreadHookData& data : threads_) win::UnhookWindowsHookEx(data.hook);
      threads_.clear();
    });
  } catch (...) {
    // Unloading goes on whatever a hook left behind.
  }
}

THookManager::TThreadHookData* THookManager::Find(win::ThreadId thread) {
  auto at = std::find_if(threads_.begin(), threads_.end(),
                         [&](const TThreadHookData& data) { return data.thread == thread; });
  return at == threads_.end() ? nullptr : &*at;
}

void THookManager::Acquire() {
  Guarded(site::kHookAcquire, [&] {
    std::lock_guard lock(lock_);
    win::ThreadId thread = win::GetCurrentThreadId();
    TThreadHookData* data = Find(thread);
    if (!data) {
      Guarded(site::kHookEntryCreation, [&] {
        // A hook that cannot be installed is counted all the same, so that
        // Acquire and Release stay paired.
        threads_.push_back({thread, win::SetWindowsHookEx(hookKind_, proc_, thread), 0});
      });
      data = &threads_.back();
    }
    Guarded(site::kHookCountIncrease, [&] {
      // The count is 32 bits; at its maximum, Acquire throws instead of wrapping to 0.
      if (data->useCount == std::numeric_limits<std::uint32_t>::max()) {
        throw Exception("Hook use count overflow");
      }
      ++data->useCount;
    });
  });
}

void THookManager::Release() {
  Guarded(site::kHookRelease, [&] {
    std::lock_guard lock(lock_);
    TThreadHookData* data = Find(win::GetCurrentThreadId());
    // A thread with no entry has nothing to release, so the call does nothing.
    if (!data) return;
    Guarded(site::kHookCountDecrease, [&] {
      if (data->useCount == 0) throw Exception("Hook use count underflow");
      --data->useCount;
    });
    if (data->useCount == 0) {
      win::UnhookWindowsHookEx(data->hook);
      // The index is recovered from the entry pointer, which Find returned into threads_.
      threads_.erase(threads_.begin() + (data - threads_.data()));
    }
  });
}

win::LRESULT THookManager::CallNext(int code, win::WPARAM wParam, win::LPARAM lParam) {
  return Guarded(site::kHookCallNext, [&]() -> win::LRESULT {
    win::HHOOK hook = 0;
    {
      std::lock_guard lock(lock_);
      TThreadHookData* data = Find(win::GetCurrentThreadId());
      if (!data) return 0;
      hook = data->hook;
    }
    // The handle is copied and the lock released first, so a next hook that calls back into this
    // manager on the same thread does not block on the lock.
    return win::CallNextHookEx(hook, code, wParam, lParam);
  });
}

std::uint32_t THookManager::UseCount(win::ThreadId thread) const {
  std::lock_guard lock(lock_);
  auto at = std::find_if(threads_.begin(), threads_.end(),
                         [&](const TThreadHookData& data) { return data.thread == thread; });
  return at == threads_.end() ? 0 : at->useCount;
}

}  // namespace pelmora
