/*
 * Implements the picture setters and the paint box's drawing. Each change calls Changed with the
 * property name so the presenter can refresh.
 */
#include "platform/forms/Pictures.h"

namespace pelmora::forms {

void TImage::SetPicture(TBitmap picture) {
  picture_ = std::move(picture);
  Changed("Picture");
}

void TPaintBox::Paint(TCanvas& canvas) {
  // clDefault falls back to the button face colour.
  canvas.Brush.Color = Color() == clDefault ? clBtnFace : Color();
  canvas.Font = Font();
  canvas.FillRect({0, 0, Width(), Height()});
  Fire(OnPaint, *this, canvas);
}

void TImageList::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  Changed("Size");
}

int TImageList::Add(TBitmap picture) {
  images_.push_back(std::move(picture));
  Changed("Images");
  return Count() - 1;
}

}  // namespace pelmora::forms
