#pragma once
// The automation object through which a toolbar reaches the helper of its
// browser window. Its dispatch interface IPMAgent is declared by the type
// library; its members come with the action list.
#include "platform/com/ModuleCounts.h"
#include "toolbar/PelmoraTLB.h"

namespace pelmora {

class TPMAgent : public com::ModuleObject<com::IUnknown> {};

}  // namespace pelmora
