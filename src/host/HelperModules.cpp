#include "host/HelperModules.h"

#include <map>

#include "host/CommandRegistry.h"
#include "module/HelperFactoryUnit.h"
#include "module/ModuleExports.h"

namespace pelmora::host {

namespace {

std::string ModuleOfClass(const com::RegistryTree& registry, const com::CLSID& clsid) {
  std::string key = "CLSID\\" + clsid.toString() + "\\InprocServer32";
  const com::RegistryKey* server = registry.OpenKey(com::RootKey::ClassesRoot, key);
  auto file = server ? server->ReadString("") : std::nullopt;
  if (!file || file->empty())
    throw CommandError("the browser helper " + clsid.toString() + " names no module");
  return *file;
}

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

THelperClasses::THelperClasses(const com::RegistryTree& registry) {
  const com::RegistryKey* helpers =
      registry.OpenKey(com::RootKey::LocalMachine, kBrowserHelperObjectsKey);
  if (!helpers || !helpers->HasSubkeys())
    throw CommandError("the registry lists no browser helper; run `pelmora register` first");
  // Several classes may live in one module; each module is loaded once.
  std::map<std::string, std::shared_ptr<LoadedModule>> modules;
  for (const com::RegistryKey* entry : helpers->Subkeys()) {
    auto clsid = com::Guid::parse(entry->name());
    if (!clsid) continue;  // not a class: a browser skips it too
    std::string file = ModuleOfClass(registry, *clsid);
    auto& module = modules[file];
    if (!module) module = std::make_shared<LoadedModule>(file);
    classes_.push_back(HelperClass{*clsid, module, FactoryOf(*module, *clsid)});
  }
  if (classes_.empty()) throw CommandError("the registry lists no browser helper class");
}

THelperClasses::~THelperClasses() {
  // Factories go before their modules are unloaded.
  for (auto& helper : classes_) helper.factory.reset();
}

std::vector<com::ComPtr<com::IObjectWithSite>> THelperClasses::CreateHelpers() const {
  std::vector<com::ComPtr<com::IObjectWithSite>> helpers;
  for (const auto& helper : classes_) {
    void* out = nullptr;
    com::HRESULT hr = helper.factory->CreateInstance(nullptr, com::IObjectWithSite::kIID, &out);
    if (com::Failed(hr) || !out) {
      throw CommandError("cannot create the browser helper " + helper.clsid.toString() + " (" +
                         com::HResultName(hr) + ")");
    }
    helpers.push_back(
        com::ComPtr<com::IObjectWithSite>::attach(static_cast<com::IObjectWithSite*>(out)));
  }
  return helpers;
}

}  // namespace pelmora::host
