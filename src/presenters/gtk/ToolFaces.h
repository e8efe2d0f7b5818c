#pragma once
// The faces of a tool button: a decoded picture as it is, or an icon of the
// desktop's theme by name. Themes often carry only the symbolic
// (monochrome) form of an icon; such a face is drawn gray, and in the
// highlight colour while the mouse is over the button (CSS classes
// pm-face-gray and pm-face-hot). GTK thread only.
#include <gtkmm.h>

#include "platform/forms/Bitmap.h"

namespace pelmora::gtk {

// Shows the picture on the image; `hot` while the mouse is over it.
// Answers false when the picture is neither decoded nor a themed icon.
bool SetFace(Gtk::Image& image, const forms::TBitmap& picture, bool hot, int size);

// A texture of a decoded picture.
Glib::RefPtr<Gdk::Texture> TextureOf(const forms::TBitmap& picture);

}  // namespace pelmora::gtk
