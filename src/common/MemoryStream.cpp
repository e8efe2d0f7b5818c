/*
 * WriteInside handles writes that start past the end or run beyond it. For example, with size 4
 * and position 6, writing 2 bytes resizes to 8 and leaves bytes 4 and 5 zero. SetSize keeps the
 * position within the new size.
 */
#include "common/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace pelmora {

void TMemoryStream::WriteInside(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  if (position_ + data.size() > bytes_.size()) bytes_.resize(position_ + data.size());
  std::memcpy(bytes_.data() + position_, data.data(), data.size());
  position_ += data.size();
}

void TMemoryStream::SetSize(std::size_t size) {
  bytes_.resize(size);
  position_ = std::min(position_, size);
}

}  // namespace pelmora
