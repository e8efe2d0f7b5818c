#pragma once
// The module's live objects and server locks. A module may be unloaded only
// while both are zero; the browser threads of one process share the counts,
// so they change atomically.
#include <cstdint>

#include "platform/com/Object.h"

namespace pelmora::com {

class ModuleCounts {
 public:
  static void ObjectCreated() noexcept;
  static void ObjectDestroyed() noexcept;
  static void Lock(bool lock) noexcept;
  static std::int32_t ObjectCount() noexcept;
  static std::int32_t LockCount() noexcept;
  // No object lives and no lock is held.
  static bool Idle() noexcept;
};

// Base of the module's objects: an object counts in the module's object
// count from its construction to its destruction.
template <class... Interfaces>
class ModuleObject : public Object<Interfaces...> {
 public:
  ModuleObject() { ModuleCounts::ObjectCreated(); }

 protected:
  ~ModuleObject() override { ModuleCounts::ObjectDestroyed(); }
};

}  // namespace pelmora::com
