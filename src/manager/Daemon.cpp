#include "manager/Daemon.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "manager/CallDispatcher.h"
#include "manager/ManagerService.h"
#include "manager/Settings.h"
#include "manager/SocketServer.h"
#include "manager/Vault.h"

namespace pelmora::manager {

namespace {

using Clock = std::chrono::steady_clock;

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

  std::mutex serviceMutex;  // one call at a time on the vault
  Clock::time_point lastActivity = Clock::now();
  TSocketServer* server = nullptr;
  auto service = com::MakeObject<TManagerService>(*vault, options.dataDir, [&](com::DISPID id, std::vector<Variant> args) {
    if (server) server->Broadcast(EventFrame(id, std::move(args)));
  });
  TSocketServer socket(options.socketPath, [&](const Frame& call) {
    std::lock_guard lock(serviceMutex);
    lastActivity = Clock::now();
    return AnswerCall(*service, call);
  });
  server = &socket;
  socket.Start();
  std::fprintf(stderr, "pelmora-manager: serving %s\n", options.socketPath.c_str());

  for (;;) {
    timespec tick{1, 0};
    int taken = sigtimedwait(&signals, nullptr, &tick);
    std::lock_guard lock(serviceMutex);
    if (taken == SIGTERM || taken == SIGINT) {
      service->RaiseQuit();
      break;
    }
    service->NoticeOutsideChanges();
    auto idle = std::chrono::seconds(GetIntSetting(vault->db(), setting::kIdleLock));
    if (idle.count() > 0 && Clock::now() - lastActivity >= idle) service->LockVault();
  }
  socket.Stop();
  server = nullptr;
  vault->Lock();
  std::fprintf(stderr, "pelmora-manager: stopped\n");
  return 0;
}

}  // namespace pelmora::manager
