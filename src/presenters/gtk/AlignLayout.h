#pragma once
// Where aligned controls go inside their parent: top and bottom ones take
// full-width strips, then left and right ones full-height strips of what is
// left, then client-aligned ones the rest; each group in child order.
// Controls without alignment keep their own bounds.
#include <map>

#include "platform/forms/Component.h"

namespace pelmora::gtk {

// `sizes` overrides the size of some children (a presenter that grows
// them to fit their texts).
struct TSize {
  int Width = 0;
  int Height = 0;
};
using TSizes = std::map<const forms::TControl*, TSize>;
std::map<const forms::TControl*, forms::TRect> ArrangeChildren(const forms::TControl& parent,
                                                               int width, int height,
                                                               const TSizes& sizes = {});

// The laid-out rectangle (in its parent) of every control of the tree that
// holds `control`, starting from the tree's root at its own size.
std::map<const forms::TControl*, forms::TRect> ArrangeTree(const forms::TControl& control);

}  // namespace pelmora::gtk
