#pragma once
// The registry as text, in the form of a registry editor's export:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CLASSES_ROOT\CLSID\{...}]
//   @="Pelmora Helper"
//   "ThreadingModel"="Apartment"
//   "Count"=dword:0000002a
//
// Keys come depth first, each after its parent, in the order of their names
// without regard to case; every key is listed, those without values too.
// Strings escape backslash, double quote, carriage return and line feed with
// a backslash. The text is UTF-8. This is also the registry file's format.
#include <string>
#include <string_view>

#include "platform/com/RegistryTree.h"

namespace pelmora::com {

inline constexpr std::string_view kRegistryTextHeader = "Windows Registry Editor Version 5.00";

std::string WriteRegistryText(const RegistryTree& tree);

// Throws com::Exception naming `origin` and the line for text that is not of
// this form.
RegistryTree ParseRegistryText(std::string_view text, std::string_view origin);

}  // namespace pelmora::com
