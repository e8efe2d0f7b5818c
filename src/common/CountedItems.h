#pragma once
// Lists in the manager's byte layouts: an Int32 count, then that many items.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/MemoryStream.h"
#include "common/StreamPrimitives.h"

namespace pelmora {

// Calls readItem() `count` times while bytes remain; false at the first
// item that did not arrive whole.
template <class ReadItem>
bool ReadItems(TMemoryStream& stream, std::int32_t count, ReadItem&& readItem) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (stream.Remaining() == 0 || !readItem()) return false;
  }
  return true;
}

// Reads the count, then calls readItem() once per item while bytes remain,
// so a count larger than the stream can hold makes no more items than there
// is data for. readItem answers whether its item arrived whole; the first
// item that did not ends the list. False when anything was missing.
template <class ReadItem>
bool ReadCountedItems(TMemoryStream& stream, ReadItem&& readItem) {
  std::int32_t count = 0;
  return ReadInt32(stream, count) && ReadItems(stream, count, readItem);
}

// As ReadCountedItems, each item made at the end of `items` and handed to
// readItem(item). The list first gets room for the count's items, or for
// as many as the remaining bytes can hold at `smallestItem` bytes each when
// that is fewer, so that it is not moved while it grows.
template <class Item, class ReadItem>
bool ReadCountedList(TMemoryStream& stream, std::vector<Item>& items, std::size_t smallestItem,
                     ReadItem&& readItem) {
  std::int32_t count = 0;
  if (!ReadInt32(stream, count)) return false;
  if (count > 0)
    items.reserve(items.size() +
                  std::min(static_cast<std::size_t>(count), stream.Remaining() / smallestItem));
  return ReadItems(stream, count, [&] { return readItem(items.emplace_back()); });
}

}  // namespace pelmora
