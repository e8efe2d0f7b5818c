#include "common/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace pelmora {

std::size_t TMemoryStream::Read(std::span<std::uint8_t> out) {
  std::size_t n = std::min(out.size(), Remaining());
  if (n > 0) std::memcpy(out.data(), bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void TMemoryStream::Write(std::span<const std::uint8_t> data) {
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
