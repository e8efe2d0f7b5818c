#pragma once
// The logical screen of an animated GIF: each image is drawn over what the
// previous ones left, the result is one frame, and the image's disposal
// says what the next image starts from.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pelmora::pictures {

enum class TGifDisposal { Keep, Background, Previous };

// 256 opaque colours; a short colour table is padded with black.
using TGifPalette = std::array<std::array<std::uint8_t, 3>, 256>;

struct TGifImage {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::span<const std::uint8_t> Indices;  // Width * Height, rows top down
  const TGifPalette* Palette = nullptr;
  int Transparent = -1;  // the index left undrawn, -1 for none
  TGifDisposal Disposal = TGifDisposal::Keep;
};

class TGifCanvas {
 public:
  // Starts fully transparent.
  TGifCanvas(int width, int height);

  // Draws the image (clipped to the screen), answers the screen as shown,
  // then disposes of the image.
  std::vector<std::uint8_t> Compose(const TGifImage& image);

 private:
  void Draw(const TGifImage& image, int left, int top, int right, int bottom);
  void Clear(int left, int top, int right, int bottom);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace pelmora::pictures
