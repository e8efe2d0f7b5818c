#pragma once
// Lists in the manager's byte layouts: an Int32 count, then that many items.
#include <cstdint>

#include "common/MemoryStream.h"
#include "common/StreamPrimitives.h"

namespace pelmora {

// Reads the count, then calls readItem() once per item while bytes remain,
// so a count larger than the stream can hold makes no more items than there
// is data for. readItem answers whether its item arrived whole; the first
// item that did not ends the list. False when anything was missing.
template <class ReadItem>
bool ReadCountedItems(TMemoryStream& stream, ReadItem&& readItem) {
  std::int32_t count = 0;
  if (!ReadInt32(stream, count)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (stream.Remaining() == 0 || !readItem()) return false;
  }
  return true;
}

}  // namespace pelmora
