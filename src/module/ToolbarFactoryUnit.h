#pragma once
// The factory of the toolbar band. Besides the entries of a typed class it
// gives the class the band's caption, files it under the band's component
// category and lists it among the browser's toolbars.
#include <string>

#include "platform/com/ClassFactory.h"

namespace pelmora {

inline constexpr com::Guid CATID_DeskBand =
    com::Guid::literal("{00021492-0000-0000-C000-000000000046}");
inline constexpr const char* kBrowserToolbarKey = "SOFTWARE\\Microsoft\\Internet Explorer\\Toolbar";

class TCorvaneToolbarFactory : public com::TTypedComObjectFactory {
 public:
  TCorvaneToolbarFactory(const com::TypeLibrary& library, std::string bandCaption,
                         const com::Guid& bandCategory, bool toolbarEntry);

  const std::string& bandCaption() const { return bandCaption_; }

  void UpdateRegistry(com::RegistryTree& registry, const com::ServerInfo& server,
                      bool registering) override;

 private:
  void RegisterBand(com::RegistryTree& registry) const;
  void UnregisterBand(com::RegistryTree& registry) const;

  std::string bandCaption_;
  com::Guid bandCategory_;
  bool toolbarEntry_;
};

}  // namespace pelmora
