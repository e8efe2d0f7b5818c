/*
 * Keeps a process-wide map from class id to factory behind a mutex. Registering replaces an entry
 * and revoking erases it. CoCreateInstance copies the factory out under the lock before calling
 * it.
 */
#include "platform/com/ClassObjects.h"

#include <map>
#include <mutex>

namespace pelmora::com {

namespace {

struct Table {
  std::mutex mutex;
  std::map<CLSID, ComPtr<IClassFactory>> factories;
};

Table& ClassTable() {
  // Built on first use, so it is ready whenever the first registration or lookup happens.
  static Table table;
  return table;
}

}  // namespace

void RegisterClassObject(const CLSID& clsid, ComPtr<IClassFactory> factory) {
  auto& table = ClassTable();
  std::lock_guard lock(table.mutex);
  table.factories[clsid] = std::move(factory);
}

void RevokeClassObject(const CLSID& clsid) {
  auto& table = ClassTable();
  std::lock_guard lock(table.mutex);
  table.factories.erase(clsid);
}

HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<IClassFactory> factory;
  {
    auto& table = ClassTable();
    std::lock_guard lock(table.mutex);
    auto at = table.factories.find(clsid);
    // An unknown or revoked class answers REGDB_E_CLASSNOTREG, with *out already null.
    if (at == table.factories.end()) return REGDB_E_CLASSNOTREG;
    factory = at->second;
  }
  // The factory runs without the lock: creating an object may create others.
  return factory->CreateInstance(nullptr, iid, out);
}

}  // namespace pelmora::com
