/*
 * Implements the class factories. TComObjectFactory creates objects through its stored creator and
 * writes or removes the CLSID and ProgID keys of its class. TTypedComObjectFactory takes the name
 * and description from a type library's coclass and adds the Version and TypeLib subkeys.
 * Registration creates parent keys before their children, and unregistration deletes children
 * before their parents. Both UpdateRegistry overrides do nothing for an Internal class.
 */
#include "platform/com/ClassFactory.h"

#include <new>

#include "platform/com/Exception.h"
#include "platform/com/ModuleCounts.h"

namespace pelmora::com {

namespace {

// Looks up the coclass or throws, so a factory is never built for a class the library does not
// describe.
const TypeLibCoClass& CoClassOf(const TypeLibrary& library, const CLSID& clsid) {
  const TypeLibCoClass* coclass = library.FindCoClass(clsid);
  if (!coclass) {
    throw Exception("type library " + library.name + " describes no class " + clsid.toString());
  }
  return *coclass;
}

}  // namespace

const char* ThreadingModelName(ThreadingModel threading) {
  switch (threading) {
    case ThreadingModel::Single:
      return "";
    case ThreadingModel::Apartment:
      return "Apartment";
    case ThreadingModel::Free:
      return "Free";
    case ThreadingModel::Both:
      return "Both";
    case ThreadingModel::Neutral:
      return "Neutral";
  }
  return "";
}

TComObjectFactory::TComObjectFactory(const CLSID& clsid, std::string className,
                                     std::string description, Instancing instancing,
                                     ThreadingModel threading, Creator create)
    : clsid_(clsid),
      className_(std::move(className)),
      description_(std::move(description)),
      instancing_(instancing),
      threading_(threading),
      create_(std::move(create)) {}

HRESULT TComObjectFactory::CreateInstance(IUnknown* outer, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Aggregation is refused before the creator runs, so no object is built for nothing.
  if (outer) return CLASS_E_NOAGGREGATION;
  try {
    // On success only the reference that QueryInterface added remains with the caller, because
    // object releases the creator's reference on return.
    ComPtr<IUnknown> object = create_();
    if (!object) return E_UNEXPECTED;
    return object->QueryInterface(iid, out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return E_UNEXPECTED;
  }
}

HRESULT TComObjectFactory::LockServer(bool lock) {
  ModuleCounts::Lock(lock);
  return S_OK;
}

std::string TComObjectFactory::ProgId(const ServerInfo& server) const {
  // Example: server "Lib" and class "Band" give "Lib.Band".
  return server.serverName + '.' + className_;
}

std::string TComObjectFactory::ClassKey() const { return "CLSID\\" + clsid_.toString(); }

void TComObjectFactory::UpdateRegistry(RegistryTree& registry, const ServerInfo& server,
                                       bool registering) {
  if (!registrable()) return;
  if (registering) {
    RegisterClass(registry, server);
  } else {
    UnregisterClass(registry, server);
  }
}

void TComObjectFactory::RegisterClass(RegistryTree& registry, const ServerInfo& server) const {
  const std::string progId = ProgId(server);
  // Keys are created parents first; the ProgID link on the class key is written only after the
  // ProgID key itself exists.
  RegistryKey& classKey = registry.CreateKey(RootKey::ClassesRoot, ClassKey());
  classKey.SetString("", description_);
  RegistryKey& inproc = classKey.Create("InprocServer32");
  // This platform has no short file names: a path with blanks is kept as it is.
  inproc.SetString("", server.modulePath);
  // Single leaves ThreadingModel out entirely instead of writing an empty value.
  if (threading_ != ThreadingModel::Single) {
    inproc.SetString("ThreadingModel", ThreadingModelName(threading_));
  }
  RegistryKey& progIdKey = registry.CreateKey(RootKey::ClassesRoot, progId);
  progIdKey.SetString("", description_);
  progIdKey.Create("Clsid").SetString("", clsid_.toString());
  classKey.Create("ProgID").SetString("", progId);
}

void TComObjectFactory::UnregisterClass(RegistryTree& registry, const ServerInfo& server) const {
  const std::string progId = ProgId(server);
  // Children go before parents: the ProgID and Clsid subkeys, then the ProgID key, then
  // InprocServer32, then the class key. The first delete that throws leaves the rest undone.
  registry.DeleteKey(RootKey::ClassesRoot, ClassKey() + "\\ProgID");
  registry.DeleteKey(RootKey::ClassesRoot, progId + "\\Clsid");
  registry.DeleteKey(RootKey::ClassesRoot, progId);
  registry.DeleteKey(RootKey::ClassesRoot, ClassKey() + "\\InprocServer32");
  registry.DeleteKey(RootKey::ClassesRoot, ClassKey());
}

// CoClassOf runs twice, once for each base argument; an unknown class throws before the base is
// built.
TTypedComObjectFactory::TTypedComObjectFactory(const TypeLibrary& library, const CLSID& clsid,
                                               Instancing instancing, ThreadingModel threading,
                                               Creator create)
    : TComObjectFactory(clsid, CoClassOf(library, clsid).name, CoClassOf(library, clsid).help,
                        instancing, threading, std::move(create)),
      libid_(library.libid),
      version_(library.VersionText()) {}

void TTypedComObjectFactory::UpdateRegistry(RegistryTree& registry, const ServerInfo& server,
                                            bool registering) {
  if (!registrable()) return;
  if (registering) {
    // The base entries are written first so the class key exists; CreateKey then reopens it to add
    // Version and TypeLib.
    TComObjectFactory::UpdateRegistry(registry, server, registering);
    RegistryKey& classKey = registry.CreateKey(RootKey::ClassesRoot, ClassKey());
    classKey.Create("Version").SetString("", version_);
    classKey.Create("TypeLib").SetString("", libid_.toString());
  } else {
    // Unregistering mirrors this: the typed subkeys go before the base removes the class key.
    registry.DeleteKey(RootKey::ClassesRoot, ClassKey() + "\\TypeLib");
    registry.DeleteKey(RootKey::ClassesRoot, ClassKey() + "\\Version");
    TComObjectFactory::UpdateRegistry(registry, server, registering);
  }
}

}  // namespace pelmora::com
