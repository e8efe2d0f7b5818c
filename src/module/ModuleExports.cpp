/*
 * Implements the exported entry points on the one PelmoraServer, each through AtEntry, so no
 * exception crosses into the host. A failure becomes E_UNEXPECTED, S_FALSE (the module stays
 * loaded) or E_FAIL.
 */
#include "module/ModuleExports.h"

#include "module/PelmoraServer.h"
#include "platform/com/RegistryFile.h"

using namespace pelmora;

namespace {

// Nothing may escape into the host that called an entry point.
template <class Body>
com::HRESULT AtEntry(com::HRESULT onError, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return onError;
  }
}

com::HRESULT UpdateRegistry(bool registering) {
  return AtEntry(com::E_FAIL, [&] {
    return PelmoraServer().UpdateRegistry(registering, ModuleFileName(), com::RegistryPath());
  });
}

}  // namespace

extern "C" {

com::HRESULT DllGetClassObject(const com::CLSID* clsid, const com::IID* iid, void** out) {
  // *out is cleared before anything can throw, so a caught exception still leaves the caller's
  // pointer null.
  if (out) *out = nullptr;
  return AtEntry(com::E_UNEXPECTED,
                 [&] { return PelmoraServer().GetClassObject(clsid, iid, out); });
}

com::HRESULT DllCanUnloadNow() {
  return AtEntry(com::S_FALSE, [] { return PelmoraServer().CanUnloadNow(); });
}

com::HRESULT DllRegisterServer() { return UpdateRegistry(true); }

com::HRESULT DllUnregisterServer() { return UpdateRegistry(false); }
}
