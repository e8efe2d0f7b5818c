#pragma once
// A growable in-memory byte stream with a current position, the carrier of
// every byte layout exchanged with the manager.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace pelmora {

class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Copies up to out.size() bytes from the position; answers how many were read.
  std::size_t Read(std::span<std::uint8_t> out) {
    std::size_t n = std::min(out.size(), Remaining());
    if (n > 0) std::memcpy(out.data(), bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  // Writes at the position, growing the stream as needed.
  void Write(std::span<const std::uint8_t> data) {
    if (position_ <= bytes_.size() && data.size() <= bytes_.size() - position_) {
      if (!data.empty()) std::memcpy(bytes_.data() + position_, data.data(), data.size());
      position_ += data.size();
    } else if (position_ == bytes_.size()) {
      bytes_.insert(bytes_.end(), data.begin(), data.end());  // appended, never zeroed first
      position_ += data.size();
    } else {
      WriteInside(data);
    }
  }

  std::size_t Size() const { return bytes_.size(); }
  // Truncates or zero-extends; the position is kept within the new size.
  void SetSize(std::size_t size);
  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t Remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
  void Clear() { bytes_.clear(); position_ = 0; }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  void WriteInside(std::span<const std::uint8_t> data);

  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace pelmora
