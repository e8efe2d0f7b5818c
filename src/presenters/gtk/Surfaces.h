#pragma once
// Pictures of the controls their owners draw (lists, paint boxes, images),
// rendered on the form's window thread, where the drawing handlers may run,
// and handed to the GTK thread to be shown.
#include <cairo.h>

#include <map>
#include <memory>

#include "platform/forms/Component.h"

namespace pelmora::gtk {

class TSurface {
 public:
  explicit TSurface(cairo_surface_t* surface) : surface_(surface) {}
  ~TSurface() { cairo_surface_destroy(surface_); }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;
  cairo_surface_t* Get() const { return surface_; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }

 private:
  cairo_surface_t* surface_;
};

using TSurfaces = std::map<const forms::TControl*, std::shared_ptr<TSurface>>;

// Every owner-drawn control at or below `root`.
void RenderSurfaces(forms::TControl& root, TSurfaces& surfaces);

}  // namespace pelmora::gtk
