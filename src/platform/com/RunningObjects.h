#pragma once
// The running-object look-up: finds a running server by its class id.
// Objects of this process are registered directly; a server in another
// process is reached through a resolver registered for its class id (for
// example one that connects to the manager's socket). GetActiveObject asks
// the registered object first, then the resolver.
#include <functional>

#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

namespace pelmora::com {

// Answers a reference to the running server, or null when none runs.
using ActiveObjectResolver = std::function<ComPtr<IUnknown>(const CLSID&)>;

// Registers an object of this process; answers a cookie for RevokeActiveObject.
std::uint32_t RegisterActiveObject(const CLSID& clsid, ComPtr<IUnknown> object);
void RevokeActiveObject(std::uint32_t cookie);

// Installs (or, with an empty function, removes) the resolver of a class id.
void SetActiveObjectResolver(const CLSID& clsid, ActiveObjectResolver resolver);

// S_OK with the object, or MK_E_UNAVAILABLE when no such server runs.
HRESULT GetActiveObject(const CLSID& clsid, ComPtr<IUnknown>& object);

}  // namespace pelmora::com
