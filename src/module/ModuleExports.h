#pragma once
// The module's four entry points, the only symbols libpelmora.so exports.
// A host loads the module with dlopen and finds them with dlsym under these
// names; the pointer types below are what it casts them to.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#define PELMORA_EXPORT __attribute__((visibility("default")))

extern "C" {

// The factory of `clsid` as interface `iid`; CLASS_E_CLASSNOTAVAILABLE with
// *out null for a class the module does not serve.
PELMORA_EXPORT pelmora::com::HRESULT DllGetClassObject(const pelmora::com::CLSID* clsid,
                                                       const pelmora::com::IID* iid, void** out);
// S_OK when the module may be unloaded, S_FALSE while an object or lock lives.
PELMORA_EXPORT pelmora::com::HRESULT DllCanUnloadNow();
// Register or unregister the module in the registry named by PELMORA_REGISTRY
// (else the user's default registry); S_OK or E_FAIL.
PELMORA_EXPORT pelmora::com::HRESULT DllRegisterServer();
PELMORA_EXPORT pelmora::com::HRESULT DllUnregisterServer();
}

namespace pelmora {

using DllGetClassObjectFn = com::HRESULT (*)(const com::CLSID*, const com::IID*, void**);
using DllCanUnloadNowFn = com::HRESULT (*)();
using DllRegisterServerFn = com::HRESULT (*)();

inline constexpr const char* kModuleFileName = "libpelmora.so";

}  // namespace pelmora
