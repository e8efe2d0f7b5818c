/*
 * Turns a bitmap into a GTK face. A decoded picture whose pixel count matches its size becomes a
 * texture at its own size. Otherwise its name is looked up in the display's icon theme, with the
 * symbolic variant as fallback, and a symbolic icon gets a colour class.
 */
#include "presenters/gtk/ToolFaces.h"

#include <vector>

namespace pelmora::gtk {

using namespace forms;

namespace {

constexpr std::string_view kSymbolic = "-symbolic";

}  // namespace

Glib::RefPtr<Gdk::Texture> TextureOf(const TBitmap& picture) {
  std::vector<guint8> bytes;
  bytes.reserve(picture.Pixels.size() * 4);
  for (std::uint32_t pixel : picture.Pixels) {
    // Each pixel holds alpha, red, green and blue from high byte to low; e.g. 0x80FF0000 is
    // written as FF 00 00 80, the RGBA order the pixbuf expects.
    bytes.push_back(static_cast<guint8>(pixel >> 16));
    bytes.push_back(static_cast<guint8>(pixel >> 8));
    bytes.push_back(static_cast<guint8>(pixel));
    bytes.push_back(static_cast<guint8>(pixel >> 24));
  }
  auto pixbuf = Gdk::Pixbuf::create_from_data(bytes.data(), Gdk::Colorspace::RGB, true, 8,
                                              picture.Width, picture.Height, picture.Width * 4);
  // The pixbuf only points at bytes, which go away on return; copy() gives it pixels of its own.
  return Gdk::Texture::create_for_pixbuf(pixbuf->copy());
}

bool SetFace(Gtk::Image& image, const TBitmap& picture, bool hot, int size) {
  image.remove_css_class("pm-face-gray");
  image.remove_css_class("pm-face-hot");
  if (!picture.Empty() && picture.Pixels.size() == std::size_t(picture.Width) * picture.Height) {
    image.set(TextureOf(picture));
    image.set_pixel_size(std::max(picture.Width, picture.Height));
    return true;
  }
  if (picture.Name.empty()) return false;
  auto theme = Gtk::IconTheme::get_for_display(image.get_display());
  std::string name = picture.Name;
  if (!theme->has_icon(name) && !name.ends_with(kSymbolic) &&
      theme->has_icon(name + std::string(kSymbolic)))
    name += kSymbolic;
  if (!theme->has_icon(name)) return false;
  image.set_from_icon_name(name);
  image.set_pixel_size(size);
  if (name.ends_with(kSymbolic)) image.add_css_class(hot ? "pm-face-hot" : "pm-face-gray");
  return true;
}

}  // namespace pelmora::gtk
