#pragma once
// Makes the running-object look-up of the manager's class id find a running
// manager through its socket: GetActiveObject(CLSID_PlmServer) then answers a
// connected proxy, or MK_E_UNAVAILABLE when no manager runs.
#include <string>

namespace pelmora {

// Installs the look-up for the socket at `socketPath`, or, when empty, for
// the path ManagerSocketPath() answers at the time of each look-up.
void InstallManagerLookup(std::string socketPath = {});
void RemoveManagerLookup();

}  // namespace pelmora
