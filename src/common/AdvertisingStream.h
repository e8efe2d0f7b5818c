#pragma once
// The banner request sent to the manager and the reply it answers.
#include <array>
#include <cstdint>
#include <string>

#include "common/MemoryStream.h"

namespace pelmora {

enum class TContentKind : std::uint8_t { GifPicture = 0, AnimatedGif = 1, JpegPicture = 2, TextLines = 4 };

struct AdvertisingRequest {
  std::uint8_t ContentKinds = 0;  // bit n set: member n of the set
  std::uint8_t SecondByte = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FourthValue = 0;
  std::uint8_t LastByte = 0;

  void Include(TContentKind kind) { ContentKinds |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind)); }
  bool Has(TContentKind kind) const { return (ContentKinds >> static_cast<unsigned>(kind)) & 1u; }
};

struct TAdvertisingOutputData {
  TMemoryStream Content;
  std::array<std::uint8_t, 30> FirstBlock{};
  std::uint8_t ContentKind = 0;
  std::array<std::uint8_t, 12> SecondBlock{};
  std::string Hint;
  std::string SecondString;
  std::int32_t LastValue = 0;
};

// 19 bytes: members 0..4 of the kind set as one byte each, the second byte,
// width, height and the fourth value as Int32, the last byte.
void WriteAdvertisingRequest(TMemoryStream& stream, const AdvertisingRequest& request);
bool ReadAdvertisingRequest(TMemoryStream& stream, AdvertisingRequest& request);
// True only when every field arrived whole.
bool ReadAdvertisingReply(TMemoryStream& stream, TAdvertisingOutputData& reply);
void WriteAdvertisingReply(TMemoryStream& stream, const TAdvertisingOutputData& reply);

}  // namespace pelmora
