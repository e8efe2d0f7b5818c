#pragma once
// The module's server: its type library and its three class factories, made
// once for the life of the loaded module.
#include <string>

#include "platform/com/ComServer.h"

namespace pelmora {

com::TComServer& PelmoraServer();

// The full file name of the loaded module, as the dynamic loader knows it.
std::string ModuleFileName();

}  // namespace pelmora
