#pragma once
// One kind of thread-local window hook, installed on every thread that has
// at least one user: the first Acquire of a thread installs it, the Release
// that brings the thread's count back to 0 removes it. Shared by all
// browser threads, so every operation holds the manager's lock; CallNext
// leaves it before the next hook runs.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win/Hooks.h"

namespace pelmora {

class THookManager {
 public:
  THookManager(int hookKind, win::HookProc proc);
  // Removes every hook still installed.
  ~THookManager();
  THookManager(const THookManager&) = delete;
  THookManager& operator=(const THookManager&) = delete;

  void Acquire();
  void Release();
  // The next hook of the calling thread's chain; 0 on a thread the manager
  // has no hook on.
  win::LRESULT CallNext(int code, win::WPARAM wParam, win::LPARAM lParam);

  // The calling or given thread's count of users (0: no hook installed).
  std::uint32_t UseCount(win::ThreadId thread) const;

 private:
  struct TThreadHookData {
    win::ThreadId thread;
    win::HHOOK hook;
    std::uint32_t useCount = 0;
  };
  TThreadHookData* Find(win::ThreadId thread);

  int hookKind_;
  win::HookProc proc_;
  std::vector<TThreadHookData> threads_;
  mutable std::mutex lock_;
};

}  // namespace pelmora
