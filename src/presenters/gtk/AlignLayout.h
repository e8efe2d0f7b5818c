#pragma once
// Where aligned controls go inside their parent: top and bottom ones take
// full-width strips, then left and right ones full-height strips of what is
// left, then client-aligned ones the rest; each group in child order.
// Controls without alignment keep their own bounds.
#include <map>

#include "platform/forms/Component.h"

namespace pelmora::gtk {

std::map<const forms::TControl*, forms::TRect> ArrangeChildren(const forms::TControl& parent,
                                                               int width, int height);

}  // namespace pelmora::gtk
