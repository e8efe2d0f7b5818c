#pragma once
// Thread-local window hooks: a procedure installed for one thread sees the
// messages of that thread's windows. Hooks of one kind on one thread form a
// chain, the newest first; each procedure passes the message on with
// CallNextHookEx.
#include <cstdint>

#include "platform/win/WindowMessages.h"

namespace pelmora::win {

// lParam points to the MSG being retrieved; wParam is PM_REMOVE.
inline constexpr int WH_GETMESSAGE = 3;
// lParam points to a CWPRETSTRUCT once the window procedure returned.
inline constexpr int WH_CALLWNDPROCRET = 12;
inline constexpr int HC_ACTION = 0;
inline constexpr WPARAM PM_REMOVE = 1;

using HHOOK = std::uintptr_t;
using ThreadId = std::uint32_t;
using HookProc = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// A number naming the calling thread, never 0.
ThreadId GetCurrentThreadId();

// Installs the procedure at the head of `thread`'s chain of `kind`;
// 0 for an unknown kind or no procedure.
HHOOK SetWindowsHookEx(int kind, HookProc proc, ThreadId thread);
// False for a handle that names no installed hook.
bool UnhookWindowsHookEx(HHOOK hook);
// Calls the hook after `hook` in its chain; 0 at the chain's end or for an
// unknown handle.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Runs the calling thread's chain of `kind` (the platform's side).
LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam);

}  // namespace pelmora::win
