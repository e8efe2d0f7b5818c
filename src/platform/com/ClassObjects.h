#pragma once
// The class objects a process serves: a loaded module registers its class
// factories here, and any code of the process creates objects of those
// classes by class id, as a client creates an in-process server's objects.
#include "platform/com/ClassFactory.h"

namespace pelmora::com {

// Registers the factory of `clsid`, replacing an earlier one.
void RegisterClassObject(const CLSID& clsid, ComPtr<IClassFactory> factory);
void RevokeClassObject(const CLSID& clsid);

// Creates an object of `clsid` and answers its interface `iid`:
// REGDB_E_CLASSNOTREG when no factory serves the class, else the factory's
// answer.
HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** out);

template <class I>
HRESULT CoCreateInstance(const CLSID& clsid, ComPtr<I>& object) {
  void* out = nullptr;
  HRESULT hr = CoCreateInstance(clsid, I::kIID, &out);
  object = ComPtr<I>::attach(static_cast<I*>(out));
  return hr;
}

}  // namespace pelmora::com
