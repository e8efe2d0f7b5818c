/*
 * Implements the forms canvas calls with Cairo and Pango. Colours are converted from 0xBBGGRR
 * values or system colours to Cairo's fractions, fonts to Pango descriptions, and bitmaps to
 * premultiplied ARGB surfaces. One Pango layout is reused for all the text the canvas shows or
 * measures.
 */
#include "presenters/gtk/CairoCanvas.h"

#include <pango/pangocairo.h>

#include <cstdio>

#include "platform/com/WideText.h"

namespace pelmora::gtk {

using namespace forms;

namespace {

std::uint32_t SystemRgb(TColor color) {
  switch (color) {
    case clWindow:
      return 0xFFFFFF;
    case clWindowText:
    case clInfoText:
      return 0x000000;
    case clHighlight:
      return 0xE48435;  // 0xBBGGRR of #3584e4
    case clHighlightText:
      return 0xFFFFFF;
    case clInfoBk:
      return 0xE1FFFF;
    case clHotLight:
      return 0xB45F1A;
    default:
      return 0xF4F5F6;  // button face
  }
}

}  // namespace

// The low byte is red, so 0x0000FF gives R 1, G 0, B 0. clDefault takes the fallback, and any
// value with the kSystemColor bit is looked up as a system colour.
TRgb ToRgb(TColor color, TColor fallback) {
  if (color == clDefault) color = fallback;
  std::uint32_t bgr = (color & kSystemColor) ? SystemRgb(color) : color;
  return {(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0};
}

std::string CssColor(TColor color, TColor fallback) {
  TRgb rgb = ToRgb(color, fallback);
  // Seven characters plus the terminator; 0x0000FF gives "#ff0000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(rgb.R * 255 + 0.5),
                static_cast<int>(rgb.G * 255 + 0.5), static_cast<int>(rgb.B * 255 + 0.5));
  return text;
}

PangoFontDescription* NewFontDescription(const TFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description,
                                    font.Name.empty() ? "Sans" : com::ToUtf8(font.Name).c_str());
  // Negative and positive heights both count as pixels, and 0 falls back to 12.
  int pixels = font.Height < 0 ? -font.Height : font.Height > 0 ? font.Height : 12;
  pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
  if (font.Style & fsBold) pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
  if (font.Style & fsItalic) pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
  return description;
}

cairo_surface_t* NewSurface(const TBitmap& picture) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.Width, picture.Height);
  // The data is flushed before it is written directly and marked dirty afterwards, as Cairo
  // requires. The caller owns the surface and must destroy it.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Rows are addressed by Cairo's stride, which may be more than four bytes per pixel. Cairo wants
  // premultiplied colour, so each channel is scaled by alpha with rounding: 200 at alpha 128
  // becomes 100.
  for (int y = 0; y < picture.Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < picture.Width; ++x) {
      std::uint32_t pixel = picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x];
      std::uint32_t alpha = pixel >> 24;
      auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
      row[x] = (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) |
               (scale((pixel >> 8) & 0xFF) << 8) | scale(pixel & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

TBitmap Grayed(const TBitmap& picture) {
  TBitmap gray = picture;
  for (std::uint32_t& pixel : gray.Pixels) {
    // The weights are 30, 59 and 11 percent, so pure red gives 76, which is lightened to 166. The
    // shift by 25 halves alpha, so 255 becomes 127.
    std::uint32_t luma =
        (((pixel >> 16) & 0xFF) * 30 + ((pixel >> 8) & 0xFF) * 59 + (pixel & 0xFF) * 11) / 100;
    // Lighter and half transparent, as a disabled picture looks.
    luma = 128 + luma / 2;
    pixel = ((pixel >> 25) << 24) | (luma << 16) | (luma << 8) | luma;
  }
  return gray;
}

TCairoCanvas::TCairoCanvas(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {}

// Only the layout is released; the Cairo context is left to whoever created it.
TCairoCanvas::~TCairoCanvas() { g_object_unref(layout_); }

void TCairoCanvas::FillRect(const TRect& rect) {
  TRgb rgb = ToRgb(Brush.Color, clWindow);
  cairo_set_source_rgb(cr_, rgb.R, rgb.G, rgb.B);
  cairo_rectangle(cr_, rect.Left, rect.Top, rect.Width, rect.Height);
  cairo_fill(cr_);
}

// Resets the font, text and attributes on the one shared layout each time, so the returned pointer
// reflects only the latest call.
PangoLayout* TCairoCanvas::Layout(const std::u16string& text) {
  PangoFontDescription* description = NewFontDescription(Font);
  pango_layout_set_font_description(layout_, description);
  pango_font_description_free(description);
  std::string utf8 = com::ToUtf8(text);
  pango_layout_set_text(layout_, utf8.c_str(), static_cast<int>(utf8.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  // The underline attribute keeps its default indexes and spans the whole text.
  if (Font.Style & fsUnderline)
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  pango_layout_set_attributes(layout_, attributes);
  pango_attr_list_unref(attributes);
  return layout_;
}

void TCairoCanvas::TextOut(int x, int y, const std::u16string& text) {
  PangoLayout* layout = Layout(text);
  TRgb rgb = ToRgb(Font.Color, clWindowText);
  cairo_set_source_rgb(cr_, rgb.R, rgb.G, rgb.B);
  // The point given is the layout's top-left corner.
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
}

void TCairoCanvas::Draw(int x, int y, const TBitmap& picture) {
  if (picture.Empty()) return;
  cairo_surface_t* surface = NewSurface(picture);
  cairo_set_source_surface(cr_, surface, x, y);
  cairo_paint(cr_);
  cairo_surface_destroy(surface);
}

TPoint TCairoCanvas::TextExtent(const std::u16string& text) {
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(Layout(text), &width, &height);
  return {width, height};
}

}  // namespace pelmora::gtk
