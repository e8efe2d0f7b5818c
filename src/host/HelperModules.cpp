/*
 * Resolves each registered helper and toolbar class to a module file and keeps the class factory
 * that file's DllGetClassObject returns. Each file is loaded at most once per THelperClasses,
 * shared by every class it serves. All loading happens in the constructor, which stops at the
 * first class that fails. CreateHelpers and CreateToolbars then ask the stored factories for new
 * objects on each call.
 */
#include "host/HelperModules.h"

#include <map>

#include "common/ProgramPaths.h"
#include "host/CommandRegistry.h"
#include "module/HelperFactoryUnit.h"
#include "module/ModuleExports.h"
#include "module/ToolbarFactoryUnit.h"

namespace pelmora::host {

namespace {

// The file is the default value of CLSID\{clsid}\InprocServer32 under ClassesRoot. A missing key,
// a missing value or an empty value all raise the same error.
std::string ModuleOfClass(const com::RegistryTree& registry, const com::CLSID& clsid) {
  std::string key = "CLSID\\" + clsid.toString() + "\\InprocServer32";
  const com::RegistryKey* server = registry.OpenKey(com::RootKey::ClassesRoot, key);
  auto file = server ? server->ReadString("") : std::nullopt;
  if (!file || file->empty())
    throw CommandError("the browser helper " + clsid.toString() + " names no module");
  return *file;
}

// A failed HRESULT and a null result both raise CommandError naming the module file and the
// HRESULT. attach adopts the returned pointer as it is.
com::ComPtr<com::IClassFactory> FactoryOf(const LoadedModule& module, const com::CLSID& clsid) {
  auto getClassObject = module.Entry<DllGetClassObjectFn>("DllGetClassObject");
  void* out = nullptr;
  com::HRESULT hr = getClassObject(&clsid, &com::IClassFactory::kIID, &out);
  if (com::Failed(hr) || !out) {
    throw CommandError(module.file().string() + " serves no class " + clsid.toString() + " (" +
                       com::HResultName(hr) + ")");
  }
  return com::ComPtr<com::IClassFactory>::attach(static_cast<com::IClassFactory*>(out));
}

}  // namespace

// Any subkey counts here, even one that is no GUID. That is why the constructor checks classes_
// again after parsing.
bool THelperClasses::Listed(const com::RegistryTree& registry) {
  const com::RegistryKey* helpers = registry.OpenKey(com::RootKey::LocalMachine, kBrowserHelperObjectsKey);
  return helpers && helpers->HasSubkeys();
}

THelperClasses::THelperClasses(const com::RegistryTree& registry) {
  const com::RegistryKey* helpers =
      registry.OpenKey(com::RootKey::LocalMachine, kBrowserHelperObjectsKey);
  // Past this check the key exists, so helpers below is not null.
  if (!Listed(registry))
    throw CommandError("the registry lists no browser helper; run `" + CommandName("pelmora") +
                       " register` first");
  // Several classes may live in one module; each module is loaded once.
  std::map<std::string, std::shared_ptr<LoadedModule>> modules;
  // Modules are keyed by the exact path text, so two classes naming the same string share one
  // LoadedModule.
  auto load = [&](const com::CLSID& clsid) {
    std::string file = ModuleOfClass(registry, clsid);
    auto& module = modules[file];
    if (!module) module = std::make_shared<LoadedModule>(file);
    return HelperClass{clsid, module, FactoryOf(*module, clsid)};
  };
  for (const com::RegistryKey* entry : helpers->Subkeys()) {
    // A name that is no class is skipped, as a browser skips it.
    if (auto clsid = com::Guid::parse(entry->name())) classes_.push_back(load(*clsid));
  }
  // Reached when every subkey name failed to parse as a GUID.
  if (classes_.empty()) throw CommandError("the registry lists no browser helper class");
  if (const com::RegistryKey* toolbars =
          registry.OpenKey(com::RootKey::LocalMachine, kBrowserToolbarKey)) {
    // Toolbar classes come from value names, and the value data is ignored. A missing Toolbar key
    // leaves toolbars_ empty without error.
    for (const auto& [name, value] : toolbars->Values())
      if (auto clsid = com::Guid::parse(*name)) toolbars_.push_back(load(*clsid));
  }
}

// The modules are released afterwards, when the vectors drop their shared pointers.
THelperClasses::~THelperClasses() {
  // Factories go before their modules are unloaded.
  for (auto& helper : classes_) helper.factory.reset();
  for (auto& toolbar : toolbars_) toolbar.factory.reset();
}

// Makes one instance per class, in stored order, with no outer object. On the first failure it
// throws, and the instances already made are released with the vector.
template <class Interface>
std::vector<com::ComPtr<Interface>> THelperClasses::CreateEach(
    const std::vector<HelperClass>& classes, const char* what) {
  std::vector<com::ComPtr<Interface>> objects;
  for (const auto& created : classes) {
    void* out = nullptr;
    com::HRESULT hr = created.factory->CreateInstance(nullptr, Interface::kIID, &out);
    if (com::Failed(hr) || !out) {
      throw CommandError(std::string("cannot create the ") + what + " " + created.clsid.toString() +
                         " (" + com::HResultName(hr) + ")");
    }
    objects.push_back(com::ComPtr<Interface>::attach(static_cast<Interface*>(out)));
  }
  return objects;
}

std::vector<com::ComPtr<com::IObjectWithSite>> THelperClasses::CreateHelpers() const {
  return CreateEach<com::IObjectWithSite>(classes_, "browser helper");
}

std::vector<com::ComPtr<com::IUnknown>> THelperClasses::CreateToolbars() const {
  return CreateEach<com::IUnknown>(toolbars_, "toolbar");
}

}  // namespace pelmora::host
