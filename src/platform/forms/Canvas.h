#pragma once
// The drawing surface handed to owner-draw and paint handlers. The handler
// sets the brush and font and draws; a presenter turns the calls into
// pixels (or, for scripted runs, into text).
#include <string>

#include "platform/forms/Bitmap.h"
#include "platform/forms/Types.h"

namespace pelmora::forms {

struct TBrush {
  TColor Color = clWindow;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TBrush Brush;
  TFont Font;

  // Fills the rectangle with the brush colour.
  virtual void FillRect(const TRect& rect) = 0;
  // Draws the text with its top-left corner at (x, y) in the current font.
  virtual void TextOut(int x, int y, const std::u16string& text) = 0;
  virtual void Draw(int x, int y, const TBitmap& picture) = 0;
  // Width and height of the text in the current font.
  virtual TPoint TextExtent(const std::u16string& text) = 0;
};

// Where an owner-drawn row stands when it is drawn.
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odFocused = 2, odDisabled = 4 };
using TOwnerDrawState = unsigned;

}  // namespace pelmora::forms
