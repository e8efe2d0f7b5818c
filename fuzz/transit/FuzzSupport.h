#pragma once
// What the stream fuzzers share: the input as a stream, and the check that a
// reader's result, written again and read again, stays the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/MemoryStream.h"

namespace pelmora::fuzz {

inline TMemoryStream StreamOf(const std::uint8_t* data, std::size_t size) {
  return TMemoryStream(std::vector<std::uint8_t>(data, data + size));
}

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads object from the input; writes what was read and reads that back,
// which must give the same object and consume every byte written.
template <class T, class Read, class Write>
void CheckRoundTrip(const std::uint8_t* data, std::size_t size, Read&& read, Write&& write) {
  TMemoryStream input = StreamOf(data, size);
  T object{};
  read(input, object);
  Check(input.Position() <= input.Size());
  TMemoryStream written;
  write(written, object);
  written.SetPosition(0);
  T again{};
  Check(read(written, again));
  Check(again == object);
  Check(written.Remaining() == 0);
}

}  // namespace pelmora::fuzz
