/*
 * Keeps one process-wide table, guarded by one mutex, of registered objects keyed by cookie and of
 * resolvers keyed by class id. GetActiveObject checks registered objects before the resolver, and
 * it calls the resolver only after releasing the mutex.
 */
#include "platform/com/RunningObjects.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace pelmora::com {

namespace {

struct Table {
  std::mutex mutex;
  std::uint32_t nextCookie = 1;
  std::map<std::uint32_t, std::pair<CLSID, ComPtr<IUnknown>>> objects;
  std::unordered_map<CLSID, ActiveObjectResolver> resolvers;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

std::uint32_t RegisterActiveObject(const CLSID& clsid, ComPtr<IUnknown> object) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // Cookies start at 1 and rise, and the ordered map keeps them in that order. With two objects of
  // one class, GetActiveObject answers the one with the lower cookie.
  std::uint32_t cookie = t.nextCookie++;
  t.objects.emplace(cookie, std::make_pair(clsid, std::move(object)));
  return cookie;
}

void RevokeActiveObject(std::uint32_t cookie) {
  // Declared before the lock, it is destroyed after the lock, so the object's last release runs
  // without the mutex held; an unknown cookie does nothing.
  ComPtr<IUnknown> released;  // released outside the lock
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (auto it = t.objects.find(cookie); it != t.objects.end()) {
    released = std::move(it->second.second);
    t.objects.erase(it);
  }
}

void SetActiveObjectResolver(const CLSID& clsid, ActiveObjectResolver resolver) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (resolver) {
    t.resolvers[clsid] = std::move(resolver);
  } else {
    t.resolvers.erase(clsid);
  }
}

HRESULT GetActiveObject(const CLSID& clsid, ComPtr<IUnknown>& object) {
  object.reset();
  ActiveObjectResolver resolver;
  {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (auto& [cookie, entry] : t.objects) {
      if (entry.first == clsid) {
        object = entry.second;
        return S_OK;
      }
    }
    if (auto it = t.resolvers.find(clsid); it != t.resolvers.end()) resolver = it->second;
  }
  if (resolver) object = resolver(clsid);  // may connect; run without the lock
  return object ? S_OK : MK_E_UNAVAILABLE;
}

}  // namespace pelmora::com
