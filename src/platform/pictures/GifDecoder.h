#pragma once
// GIF pictures (87a and 89a), still or animated, decoded with giflib into
// whole frames: each image is composed onto the logical screen with its
// transparency and disposal, and carries its delay. The loop count of the
// application extension says how often the frames are played.
#include <cstdint>
#include <span>

#include "platform/pictures/Picture.h"

namespace pelmora::pictures {

// Throws EPictureError for a picture that is cut short, malformed, has no
// image, or passes the limits (checked before the pixels are allocated).
TPicture DecodeGif(std::span<const std::uint8_t> bytes, const TPictureLimits& limits = {});

}  // namespace pelmora::pictures
