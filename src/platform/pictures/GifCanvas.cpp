/*
 * Composites GIF frames onto a persistent RGBA canvas, four bytes per pixel, which starts all
 * zero. Compose clips the frame to the canvas, draws it, copies the result as the shown frame,
 * then applies the frame's disposal so the next frame starts from the right state.
 */
#include "platform/pictures/GifCanvas.h"

#include <algorithm>
#include <cstddef>

namespace pelmora::pictures {

TGifCanvas::TGifCanvas(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * height * 4, 0) {}

std::vector<std::uint8_t> TGifCanvas::Compose(const TGifImage& image) {
  // Clipping example: a frame at Left -5 with Width 20 on a 10-wide canvas covers columns 0 to 10.
  const int left = std::clamp(image.Left, 0, width_);
  const int top = std::clamp(image.Top, 0, height_);
  const int right = std::clamp(image.Left + image.Width, 0, width_);
  const int bottom = std::clamp(image.Top + image.Height, 0, height_);
  std::vector<std::uint8_t> before;
  // Previous disposal needs the canvas from before drawing, to restore it after the copy is taken.
  if (image.Disposal == TGifDisposal::Previous) before = pixels_;
  Draw(image, left, top, right, bottom);
  std::vector<std::uint8_t> shown = pixels_;
  if (image.Disposal == TGifDisposal::Background)
    Clear(left, top, right, bottom);
  else if (image.Disposal == TGifDisposal::Previous)
    pixels_ = std::move(before);
  return shown;
}

void TGifCanvas::Draw(const TGifImage& image, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    // Rows and columns index the frame from its own origin, hence y - Top and x - Left.
    const std::uint8_t* row = image.Indices.data() + std::size_t(y - image.Top) * image.Width;
    std::uint8_t* out = pixels_.data() + (std::size_t(y) * width_ + left) * 4;
    for (int x = left; x < right; ++x, out += 4) {
      const int index = row[x - image.Left];
      // Transparent pixels leave the canvas as it was.
      if (index == image.Transparent) continue;
      const auto& colour = (*image.Palette)[index];
      out[0] = colour[0];
      out[1] = colour[1];
      out[2] = colour[2];
      out[3] = 0xff;
    }
  }
}

void TGifCanvas::Clear(int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    auto* row = pixels_.data() + std::size_t(y) * width_ * 4;
    std::fill(row + std::size_t(left) * 4, row + std::size_t(right) * 4, std::uint8_t{0});
  }
}

}  // namespace pelmora::pictures
