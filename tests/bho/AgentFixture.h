#pragma once
// A window's agent whose manager look-up leads to a private manager
// directory; a test starts the real daemon there (or a scripted manager on
// the same socket) when it needs one. Its dialogs are shown by the scripted
// presenter, which plays the user.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ManagerFixture.h"
#include "bho/PelmoraAgent.h"
#include "common/EventQueue.h"
#include "common/ManagerLookup.h"
#include "presenters/scripted/ScriptedPresenter.h"

namespace pelmora::test {

class TAgentFixture : public ::testing::Test {
 protected:
  TAgentFixture() {
    InstallManagerLookup(manager.socketPath());
    presenter.SetWindowBounds(kOwner, {100, 50, 800, 600});
    agent->SetOwnerWindow(kOwner);
  }
  ~TAgentFixture() override {
    agent.reset();
    RemoveManagerLookup();
  }

  // Runs the events that reach this (window) thread until done() holds; false after five seconds.
  static bool DrainUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      TEventQueue::ForCurrentThread()->WaitAndDrain(std::chrono::milliseconds(20));
    }
    return true;
  }

  static constexpr win::HWND kOwner = 42;

  scripted::TScriptedPresenter presenter;
  forms::TScopedPresenter presenterScope{presenter};
  testing::TManagerFixture manager;
  com::ComPtr<TPelmoraAgent> agent = com::MakeObject<TPelmoraAgent>();
};

}  // namespace pelmora::test
