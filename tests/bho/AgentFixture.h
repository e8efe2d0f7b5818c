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
#include "common/ManagerLookup.h"
#include "platform/win/MessageLoop.h"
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
    return win::TMessageLoop::Current()->RunUntil(done, std::chrono::seconds(5));
  }

  static constexpr win::HWND kOwner = 42;

  // The manager's events reach the thread that connects, through its loop.
  win::TMessageLoop loop;
  scripted::TScriptedPresenter presenter;
  forms::TScopedPresenter presenterScope{presenter};
  testing::TManagerFixture manager;
  com::ComPtr<TPelmoraAgent> agent = com::MakeObject<TPelmoraAgent>();
};

}  // namespace pelmora::test
