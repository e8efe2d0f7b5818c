/*
 * Keeps the process-wide registry of band form windows and the two window hooks that feed it.
 * RegisterForm and UnregisterForm run as a band form is made and destroyed. They add or remove the
 * calling thread's form windows and take or drop one reference on each hook manager per form. The
 * activation hook reports each activation it sees after a window procedure returns, and the
 * message hook relays the broadcast message. Both end in PostToForms, which posts to the forms of
 * the current thread whose entry has that root window.
 */
#include "toolbar/IEBandRegistry.h"

#include <algorithm>

#include "common/ErrorReport.h"
#include "toolbar/HookMngUnit.h"
#include "toolbar/ToolbarSiteCodes.h"

namespace pelmora {

namespace {

struct TToolbarGlobals {
  // Members are made in this order and freed in the reverse one: the
  // broadcast manager first, the registry last.
  THookManager activation{win::WH_CALLWNDPROCRET, &ActivationHookProc};
  THookManager broadcast{win::WH_GETMESSAGE, &BroadcastHookProc};
  TProcessIEBands bands{activation, broadcast};
};

TToolbarGlobals& Globals() {
  // Made on the first call, so the hook managers exist before the registry that holds references
  // to them.
  static TToolbarGlobals globals;
  return globals;
}

// Passes the message on along the thread's chain; nothing escapes into the
// platform's message dispatch that runs the hook.
win::LRESULT Relay(THookManager& hooks, int code, win::WPARAM wParam, win::LPARAM lParam) {
  try {
    return hooks.CallNext(code, wParam, lParam);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

TProcessIEBands& ProcessIEBands() { return Globals().bands; }
THookManager& ActivationHooks() { return Globals().activation; }
THookManager& BroadcastHooks() { return Globals().broadcast; }

TProcessIEBands::TProcessIEBands(THookManager& activationHooks, THookManager& broadcastHooks)
    : activationHooks_(activationHooks), broadcastHooks_(broadcastHooks) {}

void TProcessIEBands::RegisterForm(win::HWND form, win::HWND bandParent) {
  Guarded(site::kBandsRegisterForm, [&] {
    std::lock_guard lock(lock_);
    win::ThreadId thread = win::GetCurrentThreadId();
    auto entry = std::find_if(threads_.begin(), threads_.end(),
                              [&](const TThreadIEBands& t) { return t.Thread == thread; });
    if (entry == threads_.end()) {
      // The root comes from the first form's parent only; later forms of the same thread join this
      // entry whatever their parent.
      threads_.push_back({thread, win::GetRootWindow(bandParent), {}});
      entry = threads_.end() - 1;
    }
    entry->Items.push_back({form});
    // One acquire of each hook per registered form, paired with the releases in UnregisterForm,
    // which come in the opposite order.
    activationHooks_.Acquire();
    broadcastHooks_.Acquire();
  });
}

void TProcessIEBands::UnregisterForm(win::HWND form) {
  Guarded(site::kBandsUnregisterForm, [&] {
    std::lock_guard lock(lock_);
    win::ThreadId thread = win::GetCurrentThreadId();
    auto entry = std::find_if(threads_.begin(), threads_.end(),
                              [&](const TThreadIEBands& t) { return t.Thread == thread; });
    if (entry != threads_.end()) {
      std::erase_if(entry->Items, [&](const TIEBandItem& item) { return item.Form == form; });
      if (entry->Items.empty()) threads_.erase(entry);
    }
    broadcastHooks_.Release();
    activationHooks_.Release();
  });
}

void TProcessIEBands::PostToForms(win::HWND root, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
  std::lock_guard lock(lock_);
  win::ThreadId thread = win::GetCurrentThreadId();
  for (const TThreadIEBands& entry : threads_) {
    // Only the thread running the hook is matched, so a browser window's activation reaches just
    // the bands made on its own thread.
    if (entry.Thread != thread || entry.RootWindow != root) continue;
    Guarded(site::kBandsPostToThread, [&] {
      for (const TIEBandItem& item : entry.Items)
        win::PostMessage(item.Form, message, wParam, lParam);
    });
  }
}

void TProcessIEBands::NotifyActivation(win::HWND root, bool active) {
  Guarded(site::kBandsNotifyActivation,
          [&] { PostToForms(root, kBandActivationMessage, 0, active ? 1 : 0); });
}

void TProcessIEBands::Broadcast(win::HWND root, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam) {
  PostToForms(root, message, wParam, lParam);
}

std::size_t TProcessIEBands::ThreadCount() const {
  std::lock_guard lock(lock_);
  return threads_.size();
}

win::LRESULT ActivationHookProc(int code, win::WPARAM wParam, win::LPARAM lParam) {
  try {
    Guarded(site::kActivationHook, [&] {
      if (code != win::HC_ACTION) return;
      const auto& ret = *reinterpret_cast<const win::CWPRETSTRUCT*>(lParam);
      if (ret.message != win::WM_ACTIVATE) return;
      // The low word of wParam is the activation state and the high word the minimized flag.
      // Deactivating a minimized window is still passed on; only activating one is dropped.
      bool active = win::LoWord(ret.wParam) != win::WA_INACTIVE;
      bool minimized = win::HiWord(ret.wParam) != 0;
      // A minimized window being activated is not in front of the user yet.
      if (!(active && minimized)) ProcessIEBands().NotifyActivation(ret.hwnd, active);
    });
  } catch (const std::exception&) {
    // The chain goes on whatever one band could not be told.
  }
  // Runs whether or not the notification failed, so every hook behind this one still sees the
  // message.
  return Relay(ActivationHooks(), code, wParam, lParam);
}

win::LRESULT BroadcastHookProc(int code, win::WPARAM wParam, win::LPARAM lParam) {
  try {
    if (code == win::HC_ACTION) {
      const auto& msg = *reinterpret_cast<const win::MSG*>(lParam);
      // The copy posted to a form is addressed to the form, a child window that no entry has as
      // its root, so it is not relayed again when the hook sees it.
      if (msg.message == kBandBroadcastMessage) {
        ProcessIEBands().Broadcast(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      }
    }
  } catch (const std::exception&) {
  }
  return Relay(BroadcastHooks(), code, wParam, lParam);
}

}  // namespace pelmora
