#pragma once
// The browser side's reference to a running manager: every typed call is sent
// over the manager's socket and blocks the calling (window) thread until its
// answer arrives or the call times out. A reader thread receives answers and
// events; events are posted to the message loop of the thread that made the
// connection and fired there through the proxy's connection point, so sinks
// run on their window's thread (ManagerEventPump.h).
#include <chrono>
#include <memory>
#include <string>

#include "common/PlmServerBridge.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Object.h"

namespace pelmora {

// How long a window waits for the manager's answer to one call:
// $PELMORA_CALL_TIMEOUT seconds (fractions allowed), else 10 s. A call that
// times out fails with RPC_E_TIMEOUT and closes its connection, so a stuck
// manager costs a window one wait: until it answers again, a new connection
// to it is refused after a short probe.
inline constexpr const char* kCallTimeoutEnvironment = "PELMORA_CALL_TIMEOUT";
inline constexpr std::chrono::milliseconds kDefaultCallTimeout{10000};
std::chrono::milliseconds ManagerCallTimeout();
// Whether the last call to the manager at the socket (default: the one
// ManagerSocketPath() names) timed out and it has not answered since.
bool ManagerUnresponsive(const std::string& socketPath = {});

class TPlmServerProxy : public com::Object<TPlmServerLateBound, com::IConnectionPointContainer> {
 public:
  // Raises com::OleException (MK_E_UNAVAILABLE) when no manager listens at `socketPath`.
  static com::ComPtr<TPlmServerProxy> Connect(const std::string& socketPath);

  com::HRESULT GetIDOfName(const std::u16string& name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::span<Variant> args, Variant* result) override;
  com::HRESULT FindConnectionPoint(const com::IID& iid,
                                   com::ComPtr<com::IConnectionPoint>* point) override;

 protected:
  ~TPlmServerProxy() override;
  void CallSlot(std::int32_t slot, std::vector<Variant>& params) override;

 private:
  struct Connection;
  struct Events;
  TPlmServerProxy(int fd, std::string socketPath);
  void Call(std::int32_t slot, std::vector<Variant>& params, std::chrono::milliseconds timeout);

  std::string socketPath_;
  std::shared_ptr<Connection> connection_;
  std::shared_ptr<Events> events_;
};

}  // namespace pelmora
