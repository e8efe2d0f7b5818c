/*
 * Computes child rectangles from their alignment, then walks a whole control tree keyed by control
 * pointer. Each nested child's rectangle is relative to its own parent.
 */
#include "presenters/gtk/AlignLayout.h"

#include <algorithm>

namespace pelmora::gtk {

using namespace forms;

std::map<const TControl*, TRect> ArrangeChildren(const TControl& parent, int width, int height,
                                                 const TSizes& sizes) {
  std::map<const TControl*, TRect> placed;
  TRect free{0, 0, width, height};
  const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                          TAlign::alClient};
  // Each alignment is a full pass over the children, so all top ones come before any bottom one,
  // whatever their order. Example: in 200 by 100, a 20-high top child gets 0,0,200,20, then a
  // 50-wide left child gets 0,20,50,80, and a client child gets the 150 by 80 that is left.
  for (TAlign align : order) {
    for (const auto& child : parent.Controls()) {
      if (child->Align() != align || !child->Visible()) continue;
      TSize size{child->Width(), child->Height()};
      if (auto at = sizes.find(child.get()); at != sizes.end()) size = at->second;
      TRect rect = free;
      switch (align) {
        case TAlign::alTop:
          // Sizes are clipped to the free space, so it never goes negative and late children can
          // get zero size.
          rect.Height = std::min(size.Height, free.Height);
          free.Top += rect.Height;
          free.Height -= rect.Height;
          break;
        case TAlign::alBottom:
          rect.Height = std::min(size.Height, free.Height);
          rect.Top = free.Bottom() - rect.Height;
          free.Height -= rect.Height;
          break;
        case TAlign::alLeft:
          rect.Width = std::min(size.Width, free.Width);
          free.Left += rect.Width;
          free.Width -= rect.Width;
          break;
        case TAlign::alRight:
          rect.Width = std::min(size.Width, free.Width);
          rect.Left = free.Right() - rect.Width;
          free.Width -= rect.Width;
          break;
        // A client child takes the whole free rectangle without shrinking it, so several client
        // children share the same one.
        default:
          break;
      }
      placed[child.get()] = rect;
    }
  }
  // Unaligned children are placed even when hidden, and an override changes only their size.
  for (const auto& child : parent.Controls())
    if (child->Align() == TAlign::alNone) {
      TRect rect = child->Bounds();
      if (auto at = sizes.find(child.get()); at != sizes.end())
        rect = {rect.Left, rect.Top, at->second.Width, at->second.Height};
      placed[child.get()] = rect;
    }
  return placed;
}

namespace {

void ArrangeBelow(const TControl& parent, int width, int height,
                  std::map<const TControl*, TRect>& placed) {
  for (const auto& [child, rect] : ArrangeChildren(parent, width, height)) {
    placed[child] = rect;
    // Each child's children are laid out in the child's laid-out size, without size overrides.
    ArrangeBelow(*child, rect.Width, rect.Height, placed);
  }
}

}  // namespace

std::map<const TControl*, TRect> ArrangeTree(const TControl& control) {
  const TControl* root = &control;
  while (root->Parent()) root = root->Parent();
  std::map<const TControl*, TRect> placed{{root, {0, 0, root->Width(), root->Height()}}};
  ArrangeBelow(*root, root->Width(), root->Height(), placed);
  return placed;
}

}  // namespace pelmora::gtk
