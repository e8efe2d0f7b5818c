#pragma once
// Pictures whose format is known only from their first bytes.
#include <cstdint>
#include <span>

#include "platform/pictures/Picture.h"

namespace pelmora::pictures {

enum class TPictureFormat { Unknown, Gif, Jpeg };

TPictureFormat FormatOf(std::span<const std::uint8_t> bytes);

// Decodes a GIF or JPEG picture; throws EPictureError for any other bytes.
TPicture DecodePicture(std::span<const std::uint8_t> bytes, const TPictureLimits& limits = {});

}  // namespace pelmora::pictures
