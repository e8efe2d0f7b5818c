/*
 * Renders owner-drawn controls to cairo image surfaces. RenderSurfaces lays the tree out with
 * ArrangeTree, then walks it, painting each placed list box or paint box through a TCairoCanvas
 * and wrapping a non-empty image's picture. Other controls get no entry, and a control missing
 * from the layout is skipped with its whole subtree.
 */
#include "presenters/gtk/Surfaces.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "presenters/gtk/AlignLayout.h"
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

std::shared_ptr<TSurface> RenderList(TListBox& list, TRect bounds) {
  // The border takes 2 pixels off each measure: e.g. bounds 200×100 with 3 rows of 16 give a
  // 198×98 surface, the fill reaching below the 48 pixels of rows.
  int frame = list.BorderVisible() ? 2 : 0;
  int width = bounds.Width - frame;
  int rows = list.Items().Count();
  // The list's colour fills it below the last row too.
  int height = std::max(rows * list.ItemHeight(), bounds.Height - frame);
  bool focused = list.Form() && list.Form()->ActiveControl() == &list;
  return Paint(width, height, [&](TCanvas& canvas) {
    canvas.Brush.Color = list.Color() == clDefault ? clWindow : list.Color();
    canvas.FillRect({0, 0, width, height});
    for (int row = 0; row < rows; ++row) {
      TOwnerDrawState state = 0;
      // Only the selected row gets odSelected, plus odFocused when the list is its form's active
      // control.
      if (row == list.ItemIndex()) state |= odSelected | (focused ? odFocused : 0u);
      if (!list.Enabled()) state |= odDisabled;
      canvas.Brush.Color = state & odSelected ? clHighlight : clWindow;
      canvas.Font = list.Font();
      if (state & odSelected) canvas.Font.Color = clHighlightText;
      TRect rect = list.ItemRect(row);
      // Rows span the whole surface width, whatever width ItemRect gives.
      rect.Width = width;
      list.DrawItem(row, canvas, rect, state);
    }
  });
}

// The control's picture at its laid-out size, or null for a control GTK
// draws itself.
std::shared_ptr<TSurface> RenderSurface(TControl& control, TRect bounds) {
  if (auto* list = dynamic_cast<TListBox*>(&control)) return RenderList(*list, bounds);
  if (auto* box = dynamic_cast<TPaintBox*>(&control)) {
    // The owner paints against the size the box has on screen.
    if (box->Width() != bounds.Width || box->Height() != bounds.Height)
      box->SetBounds({box->Left(), box->Top(), bounds.Width, bounds.Height});
    return Paint(bounds.Width, bounds.Height, [box](TCanvas& canvas) { box->Paint(canvas); });
  }
  if (auto* image = dynamic_cast<TImage*>(&control))
    return image->Picture().Empty() ? nullptr
                                    : std::make_shared<TSurface>(NewSurface(image->Picture()));
  return nullptr;
}

void RenderBelow(TControl& control, const std::map<const TControl*, TRect>& placed,
                 TSurfaces& surfaces) {
  auto at = placed.find(&control);
  if (at == placed.end()) return;
  // A control with no picture leaves any earlier entry for it in surfaces untouched.
  if (auto surface = RenderSurface(control, at->second)) surfaces[&control] = std::move(surface);
  for (const auto& child : control.Controls()) RenderBelow(*child, placed, surfaces);
}

}  // namespace

void RenderSurfaces(TControl& root, TSurfaces& surfaces) {
  RenderBelow(root, ArrangeTree(root), surfaces);
}

}  // namespace pelmora::gtk
