#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/pictures/GifDecoder.h"
#include "platform/pictures/JpegDecoder.h"

namespace {

using namespace pelmora::pictures;

// The side limit stays real; fewer pixels keep each run quick.
TPictureLimits FuzzLimits() {
  TPictureLimits limits;
  limits.MaxPixels = 1 << 20;
  limits.MaxTotalPixels = 1 << 22;
  limits.MaxFrames = 100;
  return limits;
}

// A picture that decodes has whole frames of its size, within the limits,
// and an animation's frames each last a while.
void CheckDecoded(const TPicture& picture, const TPictureLimits& limits) {
  const bool sized = picture.Width > 0 && picture.Height > 0 && picture.Width <= limits.MaxSide &&
                     picture.Height <= limits.MaxSide;
  const bool framed = !picture.Frames.empty() && int(picture.Frames.size()) <= limits.MaxFrames;
  if (!sized || !framed) std::abort();
  for (const TFrame& frame : picture.Frames)
    if (frame.Rgba.size() != std::size_t(picture.Width) * picture.Height * 4 ||
        (picture.Animated() && frame.Delay.count() <= 0))
      std::abort();
}

template <class Decode>
void Try(Decode decode, std::span<const std::uint8_t> bytes, const TPictureLimits& limits) {
  try {
    CheckDecoded(decode(bytes, limits), limits);
  } catch (const EPictureError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TPictureLimits limits = FuzzLimits();
  const std::span<const std::uint8_t> bytes(data, size);
  Try(DecodeGif, bytes, limits);
  Try(DecodeJpeg, bytes, limits);
  return 0;
}
