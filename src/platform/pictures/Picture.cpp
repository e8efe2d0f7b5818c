/*
 * Refuses a reported picture size that is empty or outside the limits, before a decoder allocates
 * any pixels.
 */
#include "platform/pictures/Picture.h"

#include <fmt/format.h>

namespace pelmora::pictures {

void CheckPictureSize(const char* what, std::int64_t width, std::int64_t height,
                      const TPictureLimits& limits) {
  if (width <= 0 || height <= 0)
    throw EPictureError(fmt::format("{} has no pixels ({}x{})", what, width, height));
  // The 64-bit product cannot overflow for int sides. With the defaults, 4096x4096 is exactly
  // MaxPixels and passes, while 4097x1 fails on MaxSide.
  if (width > limits.MaxSide || height > limits.MaxSide || width * height > limits.MaxPixels)
    throw EPictureError(fmt::format("{} is too large ({}x{}; at most {} a side and {} pixels)",
                                    what, width, height, limits.MaxSide, limits.MaxPixels));
}

}  // namespace pelmora::pictures
