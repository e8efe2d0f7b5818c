#pragma once
// Page events our world reports (a click, mouse down and up, change, input
// as propertychange, submit, reset; a JSON text naming the type and the
// element's path up the tree), delivered on the window's thread to the
// handler properties and sinks of the element, its ancestors (for events
// that bubble) and the document, with the event object current on the
// window while they run. A link's click and a form's submission wait in the
// page until the sinks have answered; a sink's false cancels them. A
// top-level page also tells whether its tab is the one its window shows
// (visibilitychange), raised once per change as WindowStateChanged. A
// navigation the page's script starts waits in the page as well.
#include <cstdint>
#include <string>

namespace pelmora::remote {

class TFrame;
class TDocument;

void DeliverPageEvent(TFrame& frame, const std::string& payload);
// A navigation the page's script started, held in the page under `token`:
// BeforeNavigate2 while the page can still be read, then the page lets it
// go (announced, so that its request is not told to the sinks again) or
// drops it.
void DeliverHeldNavigation(TFrame& frame, TDocument& document, std::int64_t token,
                           const std::u16string& url);

}  // namespace pelmora::remote
