#pragma once
// Identities declared by the module's type library for the toolbar's classes:
// the library itself, the band class IEToolbar with its interface IIEToolbar,
// and the automation class PMAgent with its dispatch interface IPMAgent.
#include <cstdint>

#include "platform/com/Guid.h"

namespace pelmora {

inline constexpr com::Guid LIBID_Pelmora =
    com::Guid::literal("{EAA8A8F1-5CD5-403A-8972-19E8682F8371}");
inline constexpr std::uint16_t kPelmoraMajorVersion = 1;
inline constexpr std::uint16_t kPelmoraMinorVersion = 0;

inline constexpr com::IID IID_IIEToolbar =
    com::Guid::literal("{4E6E79AC-5DA5-4BBC-8E80-F624E53912EB}");
inline constexpr com::CLSID CLASS_IEToolbar =
    com::Guid::literal("{6AD88A66-EAEE-4109-80AD-E8B981AC3A94}");
inline constexpr com::IID IID_IPMAgent =
    com::Guid::literal("{E6F59998-7A66-4753-9CD4-7391E8D4373C}");
inline constexpr com::CLSID CLASS_PMAgent =
    com::Guid::literal("{002E5A69-020C-41F5-B96A-D74012D5CB04}");

enum PMActionType : std::int32_t { atButton = 0, atCheck = 1, atMenu = 2 };

}  // namespace pelmora
