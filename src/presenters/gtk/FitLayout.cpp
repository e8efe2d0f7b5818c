#include "presenters/gtk/FitLayout.h"

#include "platform/forms/Panels.h"

#include <algorithm>
#include <vector>

namespace pelmora::gtk {

using namespace forms;

namespace {

constexpr int kMargin = 8;

struct TChild {
  const TControl* Control;
  TRect Designed;  // as laid out at the parent's designed size
  TSize Need;      // at least the designed size
  TRect Placed;
};

// One direction of the layout: where a rectangle starts along it and how
// long it is, and the same across it.
struct TAxis {
  int TRect::*Start;
  int TRect::*Length;
  int TRect::*CrossStart;
  int TRect::*CrossLength;
};
constexpr TAxis kRightward{&TRect::Left, &TRect::Width, &TRect::Top, &TRect::Height};
constexpr TAxis kDownward{&TRect::Top, &TRect::Height, &TRect::Left, &TRect::Width};

// Moves each free (unaligned) child along the axis by as much as the
// children before it on that axis, in its row (or column), grew and moved:
// a longest path over "stands before".
void PushAlong(std::vector<TChild*>& free, const TAxis& axis) {
  auto start = [&](const TRect& r) { return r.*axis.Start; };
  auto end = [&](const TRect& r) { return r.*axis.Start + r.*axis.Length; };
  auto crossing = [&](const TRect& a, const TRect& b) {
    return a.*axis.CrossStart < b.*axis.CrossStart + b.*axis.CrossLength &&
           b.*axis.CrossStart < a.*axis.CrossStart + a.*axis.CrossLength;
  };
  std::sort(free.begin(), free.end(), [&](const TChild* a, const TChild* b) {
    return start(a->Designed) < start(b->Designed);
  });
  for (TChild* x : free) {
    int shift = 0;
    for (const TChild* c : free)
      if (c != x && end(c->Designed) <= start(x->Designed) && crossing(c->Designed, x->Designed))
        shift = std::max(shift, end(c->Placed) - end(c->Designed));
    x->Placed.*axis.Start = start(x->Designed) + shift;
  }
}

void Push(std::vector<TChild*>& free) {
  PushAlong(free, kRightward);
  PushAlong(free, kDownward);
}

// Lays the children of `parent` out at its designed size, grown where they
// need it; answers the size the parent needs. `own` is what the parent
// needs of itself: a caption along its top (a group box's) that needs more
// height than the children leave above them moves them all down.
TSize Fit(const TControl& parent, int width, int height, TSize own, const TMeasure& measure,
          TFitted& out) {
  std::vector<TChild> children;
  for (const auto& [control, rect] : ArrangeChildren(parent, width, height)) {
    if (!control->Visible()) continue;
    TSize need = measure(*control, rect.Width);
    if (!control->Controls().empty()) {
      TSize inner = Fit(*control, rect.Width, rect.Height, need, measure, out);
      need = {std::max(need.Width, inner.Width), std::max(need.Height, inner.Height)};
    }
    need = {std::max(need.Width, rect.Width), std::max(need.Height, rect.Height)};
    children.push_back({control, rect, need, {rect.Left, rect.Top, need.Width, need.Height}});
  }
  std::vector<TChild*> free;
  int growWidth = 0, growHeight = 0;
  for (TChild& child : children) {
    int wider = child.Need.Width - child.Designed.Width;
    int taller = child.Need.Height - child.Designed.Height;
    switch (child.Control->Align()) {
      case TAlign::alNone:
        free.push_back(&child);
        break;
      case TAlign::alTop:
      case TAlign::alBottom:
        growHeight += taller;
        growWidth = std::max(growWidth, wider);
        break;
      case TAlign::alLeft:
      case TAlign::alRight:
        growWidth += wider;
        growHeight = std::max(growHeight, taller);
        break;
      case TAlign::alClient:
        growWidth = std::max(growWidth, wider);
        growHeight = std::max(growHeight, taller);
        break;
    }
  }
  Push(free);
  if (dynamic_cast<const TGroupBox*>(&parent) && own.Height > 0 && !free.empty()) {
    int top = height;
    for (const TChild* child : free) top = std::min(top, child->Designed.Top);
    if (int below = own.Height - top; below > 0)
      for (TChild* child : free) child->Placed.Top += below;
  }
  int designedRight = 0, designedBottom = 0, placedRight = 0, placedBottom = 0;
  for (const TChild* child : free) {
    designedRight = std::max(designedRight, child->Designed.Right());
    designedBottom = std::max(designedBottom, child->Designed.Bottom());
    placedRight = std::max(placedRight, child->Placed.Right());
    placedBottom = std::max(placedBottom, child->Placed.Bottom());
  }
  // The grown parent keeps a margin after its last control, as wide as the
  // designed one up to kMargin.
  if (!free.empty()) {
    growWidth = std::max(
        growWidth, placedRight + std::min(width - designedRight, kMargin) - width);
    growHeight = std::max(
        growHeight, placedBottom + std::min(height - designedBottom, kMargin) - height);
  }
  // The aligned children take their strips anew at the grown size.
  TSizes sizes;
  for (const TChild& child : children)
    if (child.Control->Align() != TAlign::alNone) sizes[child.Control] = child.Need;
  auto aligned = ArrangeChildren(parent, width + growWidth, height + growHeight, sizes);
  for (TChild& child : children) {
    if (child.Control->Align() != TAlign::alNone) {
      child.Placed = aligned.at(child.Control);
      continue;
    }
    TAnchors anchors = child.Control->Anchors();
    if (anchors & akRight) {
      if (anchors & akLeft)
        child.Placed.Width = std::max(child.Placed.Width, child.Designed.Width + growWidth);
      else
        child.Placed.Left = std::max(child.Placed.Left, child.Designed.Left + growWidth);
    }
    if (anchors & akBottom) {
      if (anchors & akTop)
        child.Placed.Height = std::max(child.Placed.Height, child.Designed.Height + growHeight);
      else
        child.Placed.Top = std::max(child.Placed.Top, child.Designed.Top + growHeight);
    }
  }
  for (const TChild& child : children) {
    out.Rects[child.Control] = child.Placed;
    // A container stretched by its parent lays its children out again there.
    if (!child.Control->Controls().empty() && (child.Placed.Width != child.Need.Width ||
                                               child.Placed.Height != child.Need.Height))
      Fit(*child.Control, child.Placed.Width - (child.Need.Width - child.Designed.Width),
          child.Placed.Height - (child.Need.Height - child.Designed.Height),
          measure(*child.Control, child.Placed.Width), measure, out);
  }
  return {width + growWidth, height + growHeight};
}

}  // namespace

TFitted FitTree(const TControl& root, const TMeasure& measure) {
  TFitted fitted;
  TSize own = measure(root, root.Width());
  TSize need = Fit(root, root.Width(), root.Height(), own, measure, fitted);
  fitted.Root = {std::max({need.Width, own.Width}), std::max({need.Height, own.Height})};
  fitted.Rects[&root] = {0, 0, fitted.Root.Width, fitted.Root.Height};
  return fitted;
}

}  // namespace pelmora::gtk
