/*
 * Writes and removes a type library's keys under HKEY_CLASSES_ROOT from a decoded TypeLibrary.
 * Both functions pick interfaces with the same dual-or-automation test, so unregistering removes
 * the interface keys that registering wrote.
 */
#include "platform/com/TypeLibRegistration.h"

#include <fmt/format.h>

#include <filesystem>

namespace pelmora::com {

namespace {

std::string LibraryKey(const TypeLibrary& library) {
  return "TypeLib\\" + library.libid.toString();
}

std::string VersionKey(const TypeLibrary& library) {
  return LibraryKey(library) + '\\' + library.VersionText();
}

std::string InterfaceKey(const TypeLibInterface& entry) {
  return "Interface\\" + entry.iid.toString();
}

bool CallableThroughLibrary(const TypeLibInterface& entry) {
  return entry.dual || entry.oleAutomation;
}

}  // namespace

void RegisterTypeLib(RegistryTree& registry, const TypeLibrary& library,
                     const std::string& modulePath) {
  // CreateKey opens keys that already exist, so registering again overwrites values in place.
  RegistryKey& version = registry.CreateKey(RootKey::ClassesRoot, VersionKey(library));
  version.SetString("", library.help);
  // The locale is written in lower-case hex without padding: lcid 1033 gives the key "409".
  version.Create(fmt::format("{:x}", library.lcid)).Create("linux").SetString("", modulePath);
  version.Create("FLAGS").SetString("", "0");
  // For "/opt/app/helper.so" the help folder is "/opt/app".
  version.Create("HELPDIR").SetString("", std::filesystem::path(modulePath).parent_path().string());
  for (const auto& entry : library.interfaces) {
    if (!CallableThroughLibrary(entry)) continue;
    RegistryKey& key = registry.CreateKey(RootKey::ClassesRoot, InterfaceKey(entry));
    key.SetString("", entry.name);
    RegistryKey& typeLib = key.Create("TypeLib");
    typeLib.SetString("", library.libid.toString());
    typeLib.SetString("Version", library.VersionText());
  }
}

void UnRegisterTypeLib(RegistryTree& registry, const TypeLibrary& library) {
  for (const auto& entry : library.interfaces) {
    if (CallableThroughLibrary(entry))
      registry.DeleteKey(RootKey::ClassesRoot, InterfaceKey(entry));
  }
  registry.DeleteKey(RootKey::ClassesRoot, VersionKey(library));
  const RegistryKey* rest = registry.OpenKey(RootKey::ClassesRoot, LibraryKey(library));
  // Only subkeys keep the library key; values on it are not counted.
  if (rest && !rest->HasSubkeys()) registry.DeleteKey(RootKey::ClassesRoot, LibraryKey(library));
}

}  // namespace pelmora::com
