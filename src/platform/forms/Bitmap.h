#pragma once
// A decoded picture: straight-alpha 0xAARRGGBB pixels, row by row. Decoders
// fill it; presenters draw it.
#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::forms {

struct TBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // Width * Height entries
  // What the picture shows, for text renderings ("icon Fill", "banner.gif").
  std::string Name;

  bool Empty() const { return Width <= 0 || Height <= 0; }
};

}  // namespace pelmora::forms
