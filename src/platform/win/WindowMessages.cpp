/*
 * Routes messages to window procedures kept in the shared window table and runs the thread's hooks
 * around them. A posted message travels through the window's loop and the get-message hooks before
 * Deliver; a sent message reaches Deliver directly on the calling thread.
 */
#include "platform/win/WindowMessages.h"

#include "platform/com/Exception.h"
#include "platform/win/Hooks.h"
#include "platform/win/WindowTable.h"

namespace pelmora::win {

namespace {

using detail::Windows;

WindowProc ProcOf(HWND window) {
  auto& table = Windows();
  std::lock_guard lock(table.mutex);
  auto at = table.windows.find(window);
  return at == table.windows.end() ? WindowProc{} : at->second.proc;
}

// The procedure is copied out under the lock and called after the lock is released, so it can use
// the table's functions without blocking on it.
LRESULT Deliver(const MSG& msg) {
  WindowProc proc = ProcOf(msg.hwnd);
  CWPRETSTRUCT ret;
  // The hooks still see a result, with lResult 0, when the window has no procedure.
  ret.lResult = proc ? proc(msg.message, msg.wParam, msg.lParam) : 0;
  ret.lParam = msg.lParam;
  ret.wParam = msg.wParam;
  ret.message = msg.message;
  ret.hwnd = msg.hwnd;
  CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
  return ret.lResult;
}

}  // namespace

WindowProc SetWindowProc(HWND window, WindowProc proc) {
  auto& table = Windows();
  std::lock_guard lock(table.mutex);
  auto at = table.windows.find(window);
  if (at == table.windows.end()) return {};
  WindowProc previous = std::move(at->second.proc);
  at->second.proc = std::move(proc);
  return previous;
}

void SetParentWindow(HWND window, HWND parent) {
  auto& table = Windows();
  std::lock_guard lock(table.mutex);
  auto at = table.windows.find(window);
  if (at != table.windows.end()) at->second.parent = parent;
}

HWND GetParentWindow(HWND window) {
  auto& table = Windows();
  std::lock_guard lock(table.mutex);
  auto at = table.windows.find(window);
  return at == table.windows.end() ? 0 : at->second.parent;
}

HWND GetRootWindow(HWND window) {
  if (!WindowLoop(window)) return 0;
  // A parent chain longer than the table has a cycle: stop there.
  for (std::size_t steps = 0; steps < 4096; ++steps) {
    HWND parent = GetParentWindow(window);
    // A destroyed parent also ends the walk, so the child counts as top level. Example: 0x10004
    // whose parent is 0x10000, which has no parent, gives 0x10000.
    if (parent == 0 || !WindowLoop(parent)) return window;
    window = parent;
  }
  return window;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is copied into the task. The hooks may rewrite it, and the check and delivery use
  // the rewritten handle.
  return PostToWindow(window, [msg = MSG{window, message, wParam, lParam}]() mutable {
    // Retrieving the message: the get-message hooks may look at it or change it.
    CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&msg));
    // A window destroyed while the message waited gets nothing.
    if (WindowLoop(msg.hwnd)) Deliver(msg);
  });
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TMessageLoop* loop = WindowLoop(window);
  if (!loop) return 0;
  // A thread without a loop also fails this check, because Current is null there.
  if (loop != TMessageLoop::Current()) {
    throw com::Exception("a message can be sent only on its window's thread");
  }
  return Deliver(MSG{window, message, wParam, lParam});
}

}  // namespace pelmora::win
