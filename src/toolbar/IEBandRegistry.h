#pragma once
// The band forms of the process, by thread: each thread that shows bands
// has one entry with the top-level browser window above its first band and
// the windows of its band forms. The window hooks reach a browser window's
// band forms through it. Every operation holds the registry's lock for its
// whole run; it takes a hook manager's lock only under its own (registry
// first, then hook manager), and only posts to the forms, so no form
// handler runs under the lock.
#include <mutex>
#include <vector>

#include "platform/win/Hooks.h"

namespace pelmora {

class THookManager;

// The message a band form handles as "the browser window was activated"
// (lParam 1) or deactivated (lParam 0).
inline constexpr win::UINT kBandActivationMessage = win::WM_USER;
// The message relayed from the top-level browser window to its band forms.
inline constexpr win::UINT kBandBroadcastMessage = 0x0501;

struct TIEBandItem {
  win::HWND Form = 0;
};

struct TThreadIEBands {
  win::ThreadId Thread = 0;
  win::HWND RootWindow = 0;
  std::vector<TIEBandItem> Items;
};

class TProcessIEBands {
 public:
  TProcessIEBands(THookManager& activationHooks, THookManager& broadcastHooks);

  // Adds the form's window to the calling thread's entry (made with the
  // top-level window above `bandParent` when missing), then acquires the
  // activation hook and the broadcast hook for the thread.
  void RegisterForm(win::HWND form, win::HWND bandParent);
  // Removes the form (and the entry it leaves empty), then releases the
  // broadcast hook and the activation hook, even when no entry was found.
  void UnregisterForm(win::HWND form);
  // Posts the activation message to the forms of the calling thread's entry
  // whose root window is `root`.
  void NotifyActivation(win::HWND root, bool active);
  // Posts `message` with its parameters to those same forms.
  void Broadcast(win::HWND root, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

  std::size_t ThreadCount() const;

 private:
  void PostToForms(win::HWND root, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

  THookManager& activationHooks_;
  THookManager& broadcastHooks_;
  mutable std::mutex lock_;
  std::vector<TThreadIEBands> threads_;
};

// The registry and the two hook managers of the loaded library, made on
// first use in that order and freed in the reverse order.
TProcessIEBands& ProcessIEBands();
THookManager& ActivationHooks();
THookManager& BroadcastHooks();

// The hook procedures the two managers install.
win::LRESULT ActivationHookProc(int code, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT BroadcastHookProc(int code, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace pelmora
