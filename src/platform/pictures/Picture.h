#pragma once
// A decoded picture: one or more frames of straight (not premultiplied) RGBA
// pixels of the picture's size, each shown for its delay. A still picture is
// one frame.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Exception.h"

namespace pelmora::pictures {

// A picture that cannot be shown: cut short, malformed, or of an absurd size.
class EPictureError : public com::Exception {
 public:
  using com::Exception::Exception;
};

// What a decoder accepts before it allocates anything for the pixels.
struct TPictureLimits {
  int MaxSide = 4096;
  std::int64_t MaxPixels = 16 * 1024 * 1024;
  int MaxFrames = 500;
  // Pixels of all frames together, since every frame is kept whole.
  std::int64_t MaxTotalPixels = 64 * 1024 * 1024;
};

struct TFrame {
  std::vector<std::uint8_t> Rgba;  // Width * Height * 4 bytes, rows top down
  std::chrono::milliseconds Delay{0};
};

struct TPicture {
  static constexpr int kLoopForever = 0;

  int Width = 0;
  int Height = 0;
  std::vector<TFrame> Frames;
  // How many times the frames are played through; kLoopForever for ever.
  int Plays = 1;

  bool Animated() const { return Frames.size() > 1; }
};

// Refuses a size outside the limits with an error naming what.
void CheckPictureSize(const char* what, std::int64_t width, std::int64_t height,
                      const TPictureLimits& limits);

}  // namespace pelmora::pictures
