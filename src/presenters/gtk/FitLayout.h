#pragma once
// Forms are laid out in pixels for one small dialog font; on a desktop the
// texts come at the desktop's font and scale and may need more room. Each
// control says what it needs to show its text whole (`TMeasure`); a
// control that needs more than its bounds grows, pushes the controls
// right of it (in its row) and below it (in its column) along, and its
// parent grows by as much, up to the form. A control anchored to its
// parent's right or bottom edge follows that edge; one anchored to both
// edges of a side stretches with it. Controls that fit keep their bounds.
#include <functional>
#include <map>

#include "platform/forms/Component.h"
#include "presenters/gtk/AlignLayout.h"

namespace pelmora::gtk {

// The size the control needs at the given width (0 where its bounds do).
using TMeasure = std::function<TSize(const forms::TControl& control, int width)>;

struct TFitted {
  TSize Root;  // the root's grown size
  std::map<const forms::TControl*, forms::TRect> Rects;  // every control, in its parent
};

TFitted FitTree(const forms::TControl& root, const TMeasure& measure);

}  // namespace pelmora::gtk
