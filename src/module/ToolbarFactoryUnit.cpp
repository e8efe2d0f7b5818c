/*
 * Registers the toolbar band class on top of the typed class entries: UpdateRegistry runs the base
 * step first and the band step after, both when registering and when unregistering. The band step
 * sets the caption, the band's component category and, when toolbarEntry is set, a value in the
 * browser's toolbar list. Each band step is wrapped in Quietly, so a key that is missing or cannot
 * be changed is skipped instead of failing the update.
 */
#include "module/ToolbarFactoryUnit.h"

#include "toolbar/IEToolBandUnit.h"

namespace pelmora {

namespace {

using com::RootKey;

// Per-user prefix; RegisterBand appends a category guid and "\\Enum" to it.
constexpr const char* kPostSetupCategories =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Discardable\\PostSetup\\Component "
    "Categories\\";
// The caches of the two explorer bar categories.
constexpr com::Guid kExplorerBarCategories[] = {
    com::Guid::literal("{00021493-0000-0000-C000-000000000046}"),
    com::Guid::literal("{00021494-0000-0000-C000-000000000046}")};

}  // namespace

// Each CreateInstance gets a new TIEToolbar through the creator lambda; the base constructor
// throws when the library has no coclass CLASS_IEToolbar.
TCorvaneToolbarFactory::TCorvaneToolbarFactory(const com::TypeLibrary& library,
                                               std::string bandCaption,
                                               const com::Guid& bandCategory, bool toolbarEntry)
    : TTypedComObjectFactory(library, CLASS_IEToolbar, com::Instancing::MultiInstance,
                             com::ThreadingModel::Apartment,
                             [] { return com::MakeObject<TIEToolbar>().query<com::IUnknown>(); }),
      bandCaption_(std::move(bandCaption)),
      bandCategory_(bandCategory),
      toolbarEntry_(toolbarEntry) {}

void TCorvaneToolbarFactory::UpdateRegistry(com::RegistryTree& registry,
                                            const com::ServerInfo& server, bool registering) {
  TTypedComObjectFactory::UpdateRegistry(registry, server, registering);
  if (registering) {
    RegisterBand(registry);
  } else {
    UnregisterBand(registry);
  }
}

void TCorvaneToolbarFactory::RegisterBand(com::RegistryTree& registry) const {
  // Any category other than the desk band clears the cached enumerations of both explorer bar
  // categories, each in its own Quietly so that one missing key does not stop the other.
  if (bandCategory_ != CATID_DeskBand) {
    for (const auto& category : kExplorerBarCategories) {
      Quietly([&] {
        registry.DeleteKey(RootKey::CurrentUser,
                           kPostSetupCategories + category.toString() + "\\Enum");
      });
    }
  }
  Quietly([&] {
    com::RegistryKey& classKey = registry.CreateKey(RootKey::ClassesRoot, ClassKey());
    // Overwrites the default value that the base step has just written with the coclass
    // description.
    classKey.SetString("", bandCaption_);
    classKey.Create("InProcServer32")
        .SetString("ThreadingModel", com::ThreadingModelName(com::ThreadingModel::Apartment));
    classKey.Create("Implemented Categories").Create(bandCategory_.toString());
  });
  if (toolbarEntry_) {
    Quietly([&] {
      registry.CreateKey(RootKey::LocalMachine, kBrowserToolbarKey)
          .SetString(classId().toString(), bandCaption_);
    });
  }
}

void TCorvaneToolbarFactory::UnregisterBand(com::RegistryTree& registry) const {
  Quietly([&] {
    if (bandCategory_ == CATID_DeskBand) {
      registry.DeleteKey(RootKey::ClassesRoot,
                         "Component Categories\\" + CATID_DeskBand.toString() + "\\Enum");
    }
    registry.DeleteKey(RootKey::ClassesRoot,
                       ClassKey() + "\\Implemented Categories\\" + bandCategory_.toString());
    registry.DeleteKey(RootKey::ClassesRoot, ClassKey() + "\\InProcServer32");
    registry.DeleteKey(RootKey::ClassesRoot, ClassKey());
  });
  if (toolbarEntry_) {
    Quietly([&] {
      // Opened without creating: nothing to remove when the key is gone.
      if (com::RegistryKey* toolbars =
              registry.OpenKey(RootKey::LocalMachine, kBrowserToolbarKey)) {
        // Only this class's value goes; the key and the values of other toolbars stay.
        toolbars->RemoveValue(classId().toString());
      }
    });
  }
}

}  // namespace pelmora
