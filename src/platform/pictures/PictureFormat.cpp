/*
 * Picks a decoder from a picture's first bytes. GIF and JPEG are each known by a fixed prefix;
 * anything else is Unknown, including bytes shorter than the prefix, and DecodePicture refuses it.
 */
#include "platform/pictures/PictureFormat.h"

#include <algorithm>
#include <array>

#include "platform/pictures/GifDecoder.h"
#include "platform/pictures/JpegDecoder.h"

namespace pelmora::pictures {
namespace {

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
  // The length check comes first, so std::equal never reads past a short span; an empty span
  // matches nothing.
  return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

TPictureFormat FormatOf(std::span<const std::uint8_t> bytes) {
  constexpr std::array<std::uint8_t, 4> kGif = {'G', 'I', 'F', '8'};
  constexpr std::array<std::uint8_t, 3> kJpeg = {0xff, 0xd8, 0xff};
  // Only the first four bytes are compared, so both 87a and 89a headers pass here and giflib
  // checks the rest.
  if (StartsWith(bytes, kGif)) return TPictureFormat::Gif;
  if (StartsWith(bytes, kJpeg)) return TPictureFormat::Jpeg;
  return TPictureFormat::Unknown;
}

TPicture DecodePicture(std::span<const std::uint8_t> bytes, const TPictureLimits& limits) {
  switch (FormatOf(bytes)) {
    case TPictureFormat::Gif:
      return DecodeGif(bytes, limits);
    case TPictureFormat::Jpeg:
      return DecodeJpeg(bytes, limits);
    default:
      throw EPictureError("picture is neither GIF nor JPEG");
  }
}

}  // namespace pelmora::pictures
