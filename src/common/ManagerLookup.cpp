/*
 * Registers a resolver that answers the running-object look-up of CLSID_PlmServer by connecting a
 * proxy over the manager's socket.
 */
#include "common/ManagerLookup.h"

#include "common/ManagerSocket.h"
#include "common/PlmServer.h"
#include "common/PlmServerProxy.h"
#include "platform/com/Exception.h"
#include "platform/com/RunningObjects.h"

namespace pelmora {

void InstallManagerLookup(std::string socketPath) {
  com::SetActiveObjectResolver(CLSID_PlmServer, [socketPath](const com::CLSID&) -> com::ComPtr<com::IUnknown> {
    try {
      // An empty path is resolved on each look-up, so environment changes between look-ups are
      // seen.
      auto proxy = TPlmServerProxy::Connect(socketPath.empty() ? ManagerSocketPath() : socketPath);
      return proxy.query<com::IUnknown>();
    } catch (const com::OleException&) {
      return {};  // no manager runs: not an error for the caller
    }
  });
}

void RemoveManagerLookup() { com::SetActiveObjectResolver(CLSID_PlmServer, {}); }

}  // namespace pelmora
