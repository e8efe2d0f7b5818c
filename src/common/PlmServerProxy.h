#pragma once
// The browser side's reference to a running manager: every typed call is sent
// over the manager's socket and blocks the calling (window) thread until its
// answer arrives. A reader thread receives answers and events; events are
// posted to the event queue of the thread that made the connection and fired
// there through the proxy's connection point, so sinks run on their window's thread.
#include <memory>
#include <string>

#include "common/PlmServerBridge.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Object.h"

namespace pelmora {

class TPlmServerProxy : public com::Object<TPlmServerLateBound, com::IConnectionPointContainer> {
 public:
  // Raises com::OleException (MK_E_UNAVAILABLE) when no manager listens at `socketPath`.
  static com::ComPtr<TPlmServerProxy> Connect(const std::string& socketPath);

  com::HRESULT GetIDOfName(const std::u16string& name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::span<Variant> args, Variant* result) override;
  com::HRESULT FindConnectionPoint(const com::IID& iid, com::ComPtr<com::IConnectionPoint>* point) override;

 protected:
  ~TPlmServerProxy() override;
  void CallSlot(std::int32_t slot, std::vector<Variant>& params) override;

 private:
  struct Connection;
  struct Events;
  explicit TPlmServerProxy(int fd);

  std::shared_ptr<Connection> connection_;
  std::shared_ptr<Events> events_;
};

}  // namespace pelmora
