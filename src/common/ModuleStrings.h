#pragma once
// The module's own string table: user-visible texts looked up by number, so
// that every caller shows the same text for the same resource.
#include <array>
#include <string>

namespace pelmora {

// The action captions, in the order the agent keeps them.
inline constexpr std::array<int, 16> kActionCaptionIds{65194, 65195, 65196, 65197, 65198, 65199,
                                                       65168, 65169, 65170, 65171, 65172, 65173,
                                                       65174, 65175, 65176, 65177};

// The text of string resource id; raises com::Exception for an unknown id.
std::u16string LoadResString(int id);

}  // namespace pelmora
