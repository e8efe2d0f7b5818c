#pragma once
// JPEG pictures (baseline and progressive; grey, colour and CMYK) decoded
// with libjpeg into one opaque RGBA frame.
#include <cstdint>
#include <span>

#include "platform/pictures/Picture.h"

namespace pelmora::pictures {

// Throws EPictureError for a picture that is cut short or malformed (any
// warning of the library counts: the picture would be shown damaged), has
// an unknown colour space, or passes the limits (checked before the pixels
// are allocated).
TPicture DecodeJpeg(std::span<const std::uint8_t> bytes, const TPictureLimits& limits = {});

}  // namespace pelmora::pictures
