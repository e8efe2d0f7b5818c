#include "platform/win/Hooks.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace pelmora::win {

namespace {

struct Hook {
  HHOOK handle;
  int kind;
  ThreadId thread;
  HookProc proc;
};

struct Chains {
  std::mutex mutex;
  std::vector<Hook> hooks;  // the newest first
  HHOOK next = 1;
};

Chains& AllHooks() {
  static Chains chains;
  return chains;
}

// The procedure of the first hook of (kind, thread) after `after` (0: the
// chain's head), with its handle; null procedure at the end.
Hook Following(int kind, ThreadId thread, HHOOK after) {
  auto& chains = AllHooks();
  std::lock_guard lock(chains.mutex);
  bool passed = after == 0;
  for (const Hook& hook : chains.hooks) {
    if (hook.kind != kind || hook.thread != thread) continue;
    if (passed) return hook;
    if (hook.handle == after) passed = true;
  }
  return Hook{0, kind, thread, nullptr};
}

}  // namespace

ThreadId GetCurrentThreadId() {
  static std::atomic<ThreadId> next{1};
  thread_local ThreadId id = next++;
  return id;
}

HHOOK SetWindowsHookEx(int kind, HookProc proc, ThreadId thread) {
  if ((kind != WH_GETMESSAGE && kind != WH_CALLWNDPROCRET) || !proc || thread == 0) return 0;
  auto& chains = AllHooks();
  std::lock_guard lock(chains.mutex);
  HHOOK handle = chains.next++;
  chains.hooks.insert(chains.hooks.begin(), Hook{handle, kind, thread, proc});
  return handle;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  auto& chains = AllHooks();
  std::lock_guard lock(chains.mutex);
  return std::erase_if(chains.hooks, [&](const Hook& h) { return h.handle == hook; }) > 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  int kind = 0;
  ThreadId thread = 0;
  {
    auto& chains = AllHooks();
    std::lock_guard lock(chains.mutex);
    for (const Hook& h : chains.hooks) {
      if (h.handle == hook) {
        kind = h.kind;
        thread = h.thread;
      }
    }
  }
  if (thread == 0) return 0;
  Hook next = Following(kind, thread, hook);
  // No lock is held while a hook runs: it may install or remove hooks.
  return next.proc ? next.proc(code, wParam, lParam) : 0;
}

LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  Hook first = Following(kind, GetCurrentThreadId(), 0);
  return first.proc ? first.proc(code, wParam, lParam) : 0;
}

}  // namespace pelmora::win
