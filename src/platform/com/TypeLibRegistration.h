#pragma once
// Registering a module's type library, so that automation clients find the
// library of a class and the module that carries it:
//
//   HKEY_CLASSES_ROOT\TypeLib\{LIBID}\<major.minor>      @=help string
//     <lcid in hex>\linux                                  @=module file
//     FLAGS                                                @="0"
//     HELPDIR                                              @=module folder
//   HKEY_CLASSES_ROOT\Interface\{IID}                      @=interface name
//     TypeLib                  @={LIBID}, "Version"=<major.minor>
//
// Interface keys are written for the dual and automation interfaces only,
// the ones a client can call through the library.
#include <string>

#include "platform/com/RegistryTree.h"
#include "platform/com/TypeLibrary.h"

namespace pelmora::com {

void RegisterTypeLib(RegistryTree& registry, const TypeLibrary& library,
                     const std::string& modulePath);
// Removes what RegisterTypeLib wrote; the library's key goes when no other
// version of it remains. Removing what is not there is not a failure.
void UnRegisterTypeLib(RegistryTree& registry, const TypeLibrary& library);

}  // namespace pelmora::com
