/*
 * Checks the shared band registry from the outside. Forms registered under a toolbar area hear
 * activation and a broadcast message sent to the top-level window above them, and each thread's
 * activation and broadcast hooks are counted per form and removed with the last one. BrowserWindow
 * builds each window tree on its own TWindowThread, and every window call goes through Invoke so
 * it runs on that thread. Forms write what they receive into a list that the test takes under a
 * mutex. The last test drives a THookManager directly on the test thread.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/WindowThread.h"
#include "toolbar/HookMngUnit.h"
#include "toolbar/IEBandRegistry.h"

namespace pelmora {
namespace {

using namespace win;

// One browser window on its own thread: the top-level window, the toolbar
// area inside it, a dialog of the window, and band form windows that note
// the messages they get.
struct BrowserWindow {
  TWindowThread thread;
  // The dialog has no parent, so its activation is not the top-level window's. The toolbar area is
  // the root's child and the parent of every form.
  HWND root = 0, rebar = 0, dialog = 0;
  std::vector<HWND> forms;
  // Guards received: forms append on the window thread while Take reads on the test thread.
  std::mutex mutex;
  std::vector<std::string> received;

  BrowserWindow() {
    thread.Invoke([&] {
      root = CreateWindowHandle(thread.Loop());
      rebar = CreateWindowHandle(thread.Loop());
      SetParentWindow(rebar, root);
      dialog = CreateWindowHandle(thread.Loop());
    });
  }
  // Forms go first, each unregistered before its window is destroyed, all on the window thread
  // where they were registered.
  ~BrowserWindow() {
    thread.Invoke([&] {
      while (!forms.empty()) RemoveFormHere();
      for (HWND w : {root, rebar, dialog}) DestroyWindowHandle(w);
    });
  }
  void AddForm() {
    thread.Invoke([&] {
      HWND form = CreateWindowHandle(thread.Loop());
      SetParentWindow(form, rebar);
      // The form's position at creation names it in the record. Forms are removed from the back,
      // so names stay equal to positions; the second form stays form1.
      std::size_t number = forms.size();
      SetWindowProc(form, [this, number](UINT message, WPARAM wParam, LPARAM lParam) {
        std::lock_guard lock(mutex);
        // Each record is the form's name, the message number, wParam and lParam in decimal, as the
        // expected strings spell them.
        received.push_back("form" + std::to_string(number) + " " + std::to_string(message) + " " +
                           std::to_string(wParam) + " " + std::to_string(lParam));
        return LRESULT(0);
      });
      // Registered with the toolbar area it sits in, on the thread that owns both.
      ProcessIEBands().RegisterForm(form, rebar);
      forms.push_back(form);
    });
  }
  void RemoveForm() {
    thread.Invoke([&] { RemoveFormHere(); });
  }
  // On the window's thread.
  void RemoveFormHere() {
    ProcessIEBands().UnregisterForm(forms.back());
    DestroyWindowHandle(forms.back());
    forms.pop_back();
  }
  // Sends on the window's thread, then lets the posted messages arrive.
  std::vector<std::string> Send(HWND window, UINT message, WPARAM wParam) {
    thread.Invoke([&] { SendMessage(window, message, wParam, 0); });
    thread.Invoke([] {});
    return Take();
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex);
    // Hands over and empties the list, so each check sees only what arrived since the previous
    // Take.
    return std::exchange(received, {});
  }
  ThreadId Thread() {
    // Invoke returns the lambda's value, so this is the id of the window's own thread, the key of
    // the hook counts.
    return thread.Invoke([] { return GetCurrentThreadId(); });
  }
};

TEST(BandRegistry, ActivationReachesTheBandsOfThatWindowOnly) {
  BrowserWindow first, second;
  first.AddForm();
  first.AddForm();
  second.AddForm();
  struct Case {
    const char* what;
    WPARAM wParam;
    std::vector<std::string> expected;
  };
  // lParam reaches the forms as 1 for active or click-active and 0 for inactive. In the minimized
  // cases, made with MakeWParam, activation reaches no form while deactivation still passes on
  // with 0.
  const Case cases[] = {
      {"activated", WA_ACTIVE, {"form0 1024 0 1", "form1 1024 0 1"}},
      {"activated by a click", WA_CLICKACTIVE, {"form0 1024 0 1", "form1 1024 0 1"}},
      {"deactivated", WA_INACTIVE, {"form0 1024 0 0", "form1 1024 0 0"}},
      {"activated while minimized", MakeWParam(WA_ACTIVE, 1), {}},
      {"deactivated while minimized",
       MakeWParam(WA_INACTIVE, 1),
       {"form0 1024 0 0", "form1 1024 0 0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first.Send(first.root, WM_ACTIVATE, c.wParam), c.expected) << c.what;
    // The other window's form must hear nothing of the first window's activation.
    EXPECT_TRUE(second.Take().empty()) << c.what;
  }
  // Only the top-level window's activation is relayed; the dialog's and the toolbar area's are
  // not.
  EXPECT_TRUE(first.Send(first.dialog, WM_ACTIVATE, WA_ACTIVE).empty());
  EXPECT_TRUE(first.Send(first.rebar, WM_ACTIVATE, WA_ACTIVE).empty());
  EXPECT_EQ(second.Send(second.root, WM_ACTIVATE, WA_ACTIVE),
            (std::vector<std::string>{"form0 1024 0 1"}));
  EXPECT_TRUE(first.Take().empty());
}

TEST(BandRegistry, TheBroadcastMessageIsRelayedToTheWindowsBands) {
  BrowserWindow window;
  window.AddForm();
  window.AddForm();
  // Posted rather than sent, with a negative lParam that the forms must receive unchanged, as -3.
  PostMessage(window.root, kBandBroadcastMessage, 7, -3);
  // Two rounds on the window thread before taking the records, one more than the single round Send
  // waits after sending.
  window.thread.Invoke([] {});
  window.thread.Invoke([] {});
  EXPECT_EQ(window.Take(), (std::vector<std::string>{"form0 1281 7 -3", "form1 1281 7 -3"}));
  // Other messages to the top-level window stay there.
  PostMessage(window.root, kBandBroadcastMessage + 1, 7, 3);
  window.thread.Invoke([] {});
  EXPECT_TRUE(window.Take().empty());
}

TEST(BandRegistry, HooksAreCountedPerThreadAndRemovedWithTheLastBand) {
  BrowserWindow first, second;
  ThreadId a = first.Thread(), b = second.Thread();
  // The registry is shared by every window in the process, so thread counts are compared with the
  // count before this test.
  std::size_t threadsBefore = ProcessIEBands().ThreadCount();
  first.AddForm();
  first.AddForm();
  second.AddForm();
  // Two forms on one thread count twice for each hook kind, once per registration.
  EXPECT_EQ(ActivationHooks().UseCount(a), 2u);
  EXPECT_EQ(BroadcastHooks().UseCount(a), 2u);
  EXPECT_EQ(ActivationHooks().UseCount(b), 1u);
  EXPECT_EQ(ProcessIEBands().ThreadCount(), threadsBefore + 2);

  first.RemoveForm();
  EXPECT_EQ(ActivationHooks().UseCount(a), 1u);
  // With one form left, the hook still relays, now to form0 only.
  EXPECT_EQ(first.Send(first.root, WM_ACTIVATE, WA_ACTIVE),
            (std::vector<std::string>{"form0 1024 0 1"}));
  first.RemoveForm();
  EXPECT_EQ(ActivationHooks().UseCount(a), 0u);
  EXPECT_EQ(BroadcastHooks().UseCount(a), 0u);
  // Thread a leaves the registry with its last form, while thread b is still counted.
  EXPECT_EQ(ProcessIEBands().ThreadCount(), threadsBefore + 1);
  // The other thread keeps its hooks and still hears its activation.
  EXPECT_EQ(ActivationHooks().UseCount(b), 1u);
  EXPECT_EQ(second.Send(second.root, WM_ACTIVATE, WA_ACTIVE).size(), 1u);
}

TEST(HookManager, ReleaseWithoutAcquireDoesNothingAndTheLastReleaseUnhooks) {
  // The hook callback captures nothing, so it reaches the counter and the manager through statics
  // set before any message.
  static int calls = 0;
  static THookManager* manager = nullptr;
  THookManager hooks(WH_CALLWNDPROCRET, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    ++calls;
    return manager->CallNext(code, w, l);
  });
  manager = &hooks;
  TMessageLoop loop;
  HWND window = CreateWindowHandle(loop);
  // A Release before any Acquire leaves the count at zero.
  hooks.Release();
  EXPECT_EQ(hooks.UseCount(GetCurrentThreadId()), 0u);
  hooks.Acquire();
  hooks.Acquire();
  // Two Acquires give one active hook: the message is seen once.
  SendMessage(window, 1, 0, 0);
  EXPECT_EQ(calls, 1);
  hooks.Release();
  // One Release of two keeps the hook.
  SendMessage(window, 1, 0, 0);
  EXPECT_EQ(calls, 2);
  hooks.Release();
  // The last Release unhooks, so the count stays at 2.
  SendMessage(window, 1, 0, 0);
  EXPECT_EQ(calls, 2);
  // CallNext with no hook installed returns 0.
  EXPECT_EQ(hooks.CallNext(0, 0, 0), 0);
  DestroyWindowHandle(window);
}

}  // namespace
}  // namespace pelmora
