/*
 * Backs the module's entry points. Class lookup walks the added factories in order, and unloading
 * asks the module counts. Registration opens a registry transaction, applies the type library and
 * then every factory, and commits.
 */
#include "platform/com/ComServer.h"

#include "platform/com/ModuleCounts.h"
#include "platform/com/RegistryFile.h"
#include "platform/com/TypeLibRegistration.h"

namespace pelmora::com {

TComServer::TComServer(TypeLibrary library) : library_(std::move(library)) {}

void TComServer::AddFactory(ComPtr<TComObjectFactory> factory) {
  factories_.push_back(std::move(factory));
}

HRESULT TComServer::GetClassObject(const CLSID* clsid, const IID* iid, void** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!clsid || !iid) return E_POINTER;
  for (const auto& factory : factories_) {
    // The first factory with a matching class id wins; the factory itself is queried for the
    // requested interface and handed out.
    if (factory->classId() == *clsid) return factory->QueryInterface(*iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT TComServer::CanUnloadNow() const { return ModuleCounts::Idle() ? S_OK : S_FALSE; }

HRESULT TComServer::UpdateRegistry(bool registering, const std::string& modulePath,
                                   const std::filesystem::path& registryFile) const {
  try {
    RegistryTransaction change(registryFile);
    HRESULT result = S_OK;
    try {
      Apply(change.tree(), registering, modulePath);
    } catch (const std::exception&) {
      // The steps already done stay done, as with any registry.
      result = E_FAIL;
    }
    // Committed even after a failure, so the steps done before it are kept while E_FAIL is still
    // answered. A throw from opening or committing the transaction also gives E_FAIL.
    change.Commit();
    return result;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

void TComServer::Apply(RegistryTree& registry, bool registering,
                       const std::string& modulePath) const {
  if (registering) {
    RegisterTypeLib(registry, library_, modulePath);
  } else {
    UnRegisterTypeLib(registry, library_);
  }
  const ServerInfo server{serverName(), modulePath};
  for (const auto& factory : factories_) factory->UpdateRegistry(registry, server, registering);
}

}  // namespace pelmora::com
