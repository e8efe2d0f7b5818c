#pragma once
// The browser helpers and toolbar bands a browser creates for each of its
// windows, found as a browser finds them: every class listed under the
// Browser Helper Objects key and every class named by a value of the
// browser's Toolbar key, its module named by the class's InprocServer32
// entry, loaded with dlopen, and its class factory asked of the module's
// DllGetClassObject.
#include <memory>
#include <vector>

#include "host/ModuleLoader.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/OleInterfaces.h"
#include "platform/com/RegistryTree.h"

namespace pelmora::host {

class THelperClasses {
 public:
  // Loads every listed helper's and toolbar's module. Throws CommandError
  // when the registry lists no helper or a listed class cannot be loaded.
  explicit THelperClasses(const com::RegistryTree& registry);
  ~THelperClasses();
  // Whether the registry lists any browser helper at all.
  static bool Listed(const com::RegistryTree& registry);
  THelperClasses(const THelperClasses&) = delete;
  THelperClasses& operator=(const THelperClasses&) = delete;

  // One new helper of every class, made on the calling (window) thread.
  std::vector<com::ComPtr<com::IObjectWithSite>> CreateHelpers() const;
  std::size_t Count() const { return classes_.size(); }
  // One new band of every toolbar class, made on the calling (window) thread.
  std::vector<com::ComPtr<com::IUnknown>> CreateToolbars() const;

 private:
  struct HelperClass {
    com::CLSID clsid;
    std::shared_ptr<LoadedModule> module;
    com::ComPtr<com::IClassFactory> factory;
  };
  template <class Interface>
  static std::vector<com::ComPtr<Interface>> CreateEach(const std::vector<HelperClass>& classes,
                                                        const char* what);

  std::vector<HelperClass> classes_;
  std::vector<HelperClass> toolbars_;
};

}  // namespace pelmora::host
