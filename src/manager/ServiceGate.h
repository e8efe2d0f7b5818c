#pragma once
// The one way to the manager service while the daemon runs: socket clients
// and the manager's own interface take turns on the vault, and every turn
// counts as activity for the idle lock.
#include <chrono>
#include <mutex>

#include "manager/ManagerService.h"

namespace pelmora::manager {

class TServiceGate {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TServiceGate(TManagerService& service) : service_(service) {}

  template <class Body>
  auto Run(Body&& body) {
    std::lock_guard lock(mutex_);
    lastActivity_ = Clock::now();
    return body(service_);
  }
  // Runs without counting as activity (the daemon's own timer).
  template <class Body>
  auto RunQuietly(Body&& body) {
    std::lock_guard lock(mutex_);
    return body(service_, lastActivity_);
  }

 private:
  TManagerService& service_;
  std::mutex mutex_;
  Clock::time_point lastActivity_ = Clock::now();
};

}  // namespace pelmora::manager
