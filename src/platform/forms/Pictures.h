#pragma once
// Pictures on a form: the image control, the paint box its owner draws on,
// and image lists for tool bars.
#include <vector>

#include "platform/forms/Bitmap.h"
#include "platform/forms/Component.h"
#include "platform/forms/Visitor.h"

namespace pelmora::forms {

class TImage : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  const TBitmap& Picture() const { return picture_; }
  void SetPicture(TBitmap picture);
  bool Center() const { return center_; }
  void SetCenter(bool center) { Assign(center_, center, "Center"); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch) { Assign(stretch_, stretch, "Stretch"); }

 private:
  TBitmap picture_;
  bool center_ = false;
  bool stretch_ = false;
};

// Its owner draws it in OnPaint whenever the presenter needs the pixels.
class TPaintBox : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  TPaintEvent OnPaint;
  // Asks the presenter to paint again.
  void Invalidate() { Changed("Paint"); }
  // The presenter paints: fills with the control's colour, then OnPaint.
  void Paint(TCanvas& canvas);
};

// Pictures of one size, addressed by position.
class TImageList : public TComponent {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);
  int Count() const { return static_cast<int>(images_.size()); }
  const TBitmap& operator[](int index) const { return images_.at(index); }
  // Answers the picture's position.
  int Add(TBitmap picture);

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<TBitmap> images_;
};

}  // namespace pelmora::forms
