#pragma once
// The module's type library, carried inside the module as its description
// text and decoded once.
#include "platform/com/TypeLibrary.h"

namespace pelmora {

const com::TypeLibrary& PelmoraTypeLibrary();

}  // namespace pelmora
