#pragma once
// Value kinds are compared on their low byte, so a kind that travelled as
// any 32-bit pattern with the same low byte means the same thing.
#include <cstdint>

#include "common/TransitRecords.h"

namespace pelmora::bho {

constexpr bool IsValueKind(std::int32_t kind, std::int32_t wanted) {
  return (kind & 0xFF) == (wanted & 0xFF);
}

}  // namespace pelmora::bho
