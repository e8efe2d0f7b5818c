#pragma once
// The factory of the browser helper object. Besides the class entries it
// lists the class under the browser's Browser Helper Objects key, which makes
// the browser create one helper for every window.
#include "platform/com/ClassFactory.h"

namespace pelmora {

inline constexpr const char* kBrowserHelperObjectsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";

class TZrBrowserHelperObjectFactory : public com::TComObjectFactory {
 public:
  TZrBrowserHelperObjectFactory();

  void UpdateRegistry(com::RegistryTree& registry, const com::ServerInfo& server,
                      bool registering) override;
};

}  // namespace pelmora
