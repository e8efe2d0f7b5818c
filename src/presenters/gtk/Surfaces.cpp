#include "presenters/gtk/Surfaces.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "presenters/gtk/CairoCanvas.h"

namespace pelmora::gtk {

using namespace forms;

namespace {

template <class Draw>
std::shared_ptr<TSurface> Paint(int width, int height, Draw draw) {
  auto surface = std::make_shared<TSurface>(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)));
  cairo_t* cr = cairo_create(surface->Get());
  {
    TCairoCanvas canvas(cr);
    draw(canvas);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface->Get());
  return surface;
}

std::shared_ptr<TSurface> RenderList(TListBox& list) {
  int frame = list.BorderVisible() ? 2 : 0;
  int width = list.Width() - frame;
  int rows = list.Items().Count();
  bool focused = list.Form() && list.Form()->ActiveControl() == &list;
  return Paint(width, rows * list.ItemHeight(), [&](TCanvas& canvas) {
    canvas.Brush.Color = list.Color() == clDefault ? clWindow : list.Color();
    canvas.FillRect({0, 0, width, rows * list.ItemHeight()});
    for (int row = 0; row < rows; ++row) {
      TOwnerDrawState state = 0;
      if (row == list.ItemIndex()) state |= odSelected | (focused ? odFocused : 0u);
      if (!list.Enabled()) state |= odDisabled;
      canvas.Brush.Color = state & odSelected ? clHighlight : clWindow;
      canvas.Font = list.Font();
      if (state & odSelected) canvas.Font.Color = clHighlightText;
      TRect rect = list.ItemRect(row);
      rect.Width = width;
      list.DrawItem(row, canvas, rect, state);
    }
  });
}

}  // namespace

std::shared_ptr<TSurface> RenderSurface(TControl& control) {
  if (auto* list = dynamic_cast<TListBox*>(&control)) return RenderList(*list);
  if (auto* box = dynamic_cast<TPaintBox*>(&control))
    return Paint(box->Width(), box->Height(), [box](TCanvas& canvas) { box->Paint(canvas); });
  if (auto* image = dynamic_cast<TImage*>(&control))
    return image->Picture().Empty() ? nullptr
                                    : std::make_shared<TSurface>(NewSurface(image->Picture()));
  return nullptr;
}

void RenderSurfaces(TControl& root, TSurfaces& surfaces) {
  if (auto surface = RenderSurface(root)) surfaces[&root] = std::move(surface);
  for (const auto& child : root.Controls()) RenderSurfaces(*child, surfaces);
}

}  // namespace pelmora::gtk
