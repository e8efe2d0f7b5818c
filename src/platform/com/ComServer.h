#pragma once
// An in-process server: its type library and its class factories, and the
// work behind the module's entry points (class look-up, unloading, and
// registering into the registry file).
#include <filesystem>
#include <vector>

#include "platform/com/ClassFactory.h"
#include "platform/com/RegistryTree.h"
#include "platform/com/TypeLibrary.h"

namespace pelmora::com {

class TComServer {
 public:
  explicit TComServer(TypeLibrary library);

  const TypeLibrary& typeLibrary() const { return library_; }
  // The first part of every ProgID: the type library's name.
  const std::string& serverName() const { return library_.name; }

  void AddFactory(ComPtr<TComObjectFactory> factory);

  // The factory of `clsid` as interface `iid`: S_OK or E_NOINTERFACE; for an
  // unknown class *out is null and the answer is CLASS_E_CLASSNOTAVAILABLE.
  HRESULT GetClassObject(const CLSID* clsid, const IID* iid, void** out) const;
  // S_OK when no object of the module lives and no lock is held, else S_FALSE.
  HRESULT CanUnloadNow() const;
  // Registers (or unregisters) the type library, then every class in turn,
  // in one change of the registry file. S_OK, or E_FAIL when a step fails.
  HRESULT UpdateRegistry(bool registering, const std::string& modulePath,
                         const std::filesystem::path& registryFile) const;

 private:
  void Apply(RegistryTree& registry, bool registering, const std::string& modulePath) const;

  TypeLibrary library_;
  std::vector<ComPtr<TComObjectFactory>> factories_;
};

}  // namespace pelmora::com
