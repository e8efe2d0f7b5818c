/*
 * Runs the manager daemon: opens the vault, puts the service behind a TServiceGate, serves socket
 * calls and the UI, then waits on signals in a one-second loop. Each event the service raises is
 * broadcast as an Event frame to socket clients, and an OnLogin event also starts or stops the UI.
 * Each tick handles SIGTERM or SIGINT, looks for outside changes to the vault, and locks it after
 * the idle time. Shutdown stops the store listener, the UI and the socket before locking the
 * vault.
 */
#include "manager/Daemon.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "manager/CallDispatcher.h"
#include "manager/Postgres.h"
#include "manager/ManagerService.h"
#include "manager/ServiceGate.h"
#include "manager/Settings.h"
#include "manager/SocketServer.h"
#include "manager/Vault.h"
#include "manager/ui/ManagerUi.h"

namespace pelmora::manager {

namespace {

// Wraps a service event's dispatch id and arguments in a frame of kind Event for broadcasting.
Frame EventFrame(com::DISPID id, std::vector<Variant> args) {
  Frame event;
  event.kind = FrameKind::Event;
  event.number = id;
  event.values = std::move(args);
  return event;
}

}  // namespace

int RunDaemon(const DaemonOptions& options) {
  // Signals are taken by the main thread only; block them before any thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto vault = TVault::Open(options.vaultPath);
  if (options.password && !vault->Unlock(*options.password)) throw std::runtime_error("Wrong password");

  // Both start null because the callbacks below capture them before the socket and UI exist; every
  // use checks for null first.
  TSocketServer* server = nullptr;
  ui::TManagerUi* interface = nullptr;
  // The interface runs exactly while the vault is unlocked.
  auto followLogin = [&](bool unlocked) {
    if (!interface) return;
    if (!unlocked) return interface->Stop();
    try {
      // The port is read from settings at each unlock; a failure to start is printed and the
      // daemon keeps running without the UI.
      interface->Start(static_cast<int>(GetIntSetting(vault->db(), setting::kUiPort)));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pelmora-manager: %s\n", e.what());
    }
  };
  auto service = com::MakeObject<TManagerService>(*vault, options.dataDir, [&](com::DISPID id, std::vector<Variant> args) {
    // The first argument of OnLogin is taken as the unlocked flag; every event, OnLogin included,
    // is then broadcast.
    if (id == kDispOnLogin && !args.empty()) followLogin(args.front().asBool());
    if (server) server->Broadcast(EventFrame(id, std::move(args)));
  });
  TServiceGate gate(*service);
  // Changes from other machines (a shared vault) are looked for as soon as
  // they are announced, and once a second below. An unreachable store is
  // reported once, and again when it is back.
  std::atomic<bool> away{false};
  auto lookOutside = [&](TManagerService& s) {
    try {
      s.NoticeOutsideChanges();
      if (away.exchange(false)) std::fprintf(stderr, "pelmora-manager: the shared vault is reachable again\n");
    } catch (const VaultUnreachable& e) {
      if (!away.exchange(true)) std::fprintf(stderr, "pelmora-manager: %s\n", e.what());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pelmora-manager: %s\n", e.what());
    }
  };
  ui::TDesktopOpener opener;
  ui::TManagerUi managerUi(gate, options.dataDir, options.socketPath, opener);
  interface = &managerUi;
  service->SetManagerOpener([&](const std::string& text, const std::string& key, const std::string& name) {
    return managerUi.OpenAt(text, key, name);
  });
  TSocketServer socket(options.socketPath, [&](const Frame& call) {
    return gate.Run([&](TManagerService& s) { return AnswerCall(s, call); });
  });
  server = &socket;
  socket.Start();
  // Announcements from the store run the same check as the once-a-second tick, so changes are seen
  // without waiting for it.
  vault->store().Listen([&] { gate.RunQuietly([&](TManagerService& s, auto&) { lookOutside(s); }); });
  if (socket.Activated())
    std::fprintf(stderr, "pelmora-manager: serving the socket systemd passed on\n");
  else
    std::fprintf(stderr, "pelmora-manager: serving %s\n", options.socketPath.c_str());
  // Brings the UI in line with the state at start: it starts now only if the vault was unlocked
  // with a password given on the command line.
  gate.RunQuietly([&](TManagerService&, auto&) { followLogin(vault->Unlocked()); });

  for (;;) {
    timespec tick{1, 0};
    // Waits at most one second; taken is the caught signal's number, or -1 on timeout, so the body
    // runs at least once a second.
    int taken = sigtimedwait(&signals, nullptr, &tick);
    managerUi.Collect();
    bool quit = gate.RunQuietly([&](TManagerService& s, TServiceGate::Clock::time_point lastActivity) {
      if (taken == SIGTERM || taken == SIGINT) {
        // server is still set here, so the quit event raised now is broadcast to clients before
        // shutdown.
        s.RaiseQuit();
        return true;
      }
      lookOutside(s);
      // Read on every tick so a changed setting takes effect at once; 0 or below never locks. With
      // 300, the vault locks once the last activity is 300 seconds old.
      auto idle = std::chrono::seconds(GetIntSetting(vault->db(), setting::kIdleLock));
      if (idle.count() > 0 && TServiceGate::Clock::now() - lastActivity >= idle) s.LockVault();
      return false;
    });
    if (quit) break;
  }
  // Sources of new work stop first; the socket stops and server is cleared before the vault is
  // locked.
  vault->store().StopListening();
  managerUi.Stop();
  managerUi.Collect();
  socket.Stop();
  server = nullptr;
  vault->Lock();
  std::fprintf(stderr, "pelmora-manager: stopped\n");
  return 0;
}

}  // namespace pelmora::manager
