#pragma once
// The forms' canvas over cairo and pango. Owner-drawn lists, paint boxes
// and pictures are drawn with it on the form's own window thread into
// image surfaces; the GTK thread only puts those surfaces on screen.
#include <cairo.h>
#include <pango/pango.h>

#include "platform/forms/Canvas.h"

namespace pelmora::gtk {

// The colour as red, green, blue in 0..1; named desktop colours resolve to
// the light theme's.
struct TRgb {
  double R = 0, G = 0, B = 0;
};
TRgb ToRgb(forms::TColor color, forms::TColor fallback = forms::clBtnFace);
// "#rrggbb" for CSS and pango.
std::string CssColor(forms::TColor color, forms::TColor fallback = forms::clBtnFace);
// A pango font description of the form's font (default face 12 px).
PangoFontDescription* NewFontDescription(const forms::TFont& font);

// A premultiplied cairo image of the straight-alpha picture.
cairo_surface_t* NewSurface(const forms::TBitmap& picture);
// The picture in grey, as disabled tool buttons show it.
forms::TBitmap Grayed(const forms::TBitmap& picture);

class TCairoCanvas : public forms::TCanvas {
 public:
  explicit TCairoCanvas(cairo_t* cr);
  ~TCairoCanvas() override;

  void FillRect(const forms::TRect& rect) override;
  void TextOut(int x, int y, const std::u16string& text) override;
  void Draw(int x, int y, const forms::TBitmap& picture) override;
  forms::TPoint TextExtent(const std::u16string& text) override;

 private:
  PangoLayout* Layout(const std::u16string& text);

  cairo_t* cr_;
  PangoLayout* layout_;
};

}  // namespace pelmora::gtk
