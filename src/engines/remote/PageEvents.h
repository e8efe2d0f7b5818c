#pragma once
// Page events our world reports (a click, mouse down and up, change, input
// as propertychange, submit, reset; a JSON text naming the type and the
// element's path up the tree), delivered on the window's thread to the
// handler properties and sinks of the element, its ancestors (for events
// that bubble) and the document, with the event object current on the
// window while they run. A link's click and a form's submission wait in the
// page until the sinks have answered; a sink's false cancels them. A
// top-level page also tells whether its tab is the one its window shows
// (visibilitychange), raised once per change as WindowStateChanged.
#include <string>

namespace pelmora::remote {

class TFrame;

void DeliverPageEvent(TFrame& frame, const std::string& payload);

}  // namespace pelmora::remote
