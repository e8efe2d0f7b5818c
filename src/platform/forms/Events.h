#pragma once
// The events controls raise. Handlers are plain function objects; an unset
// handler is skipped. An error that escapes a handler does not travel into
// the presenter that delivered the user's act: the layer shows it to the
// user in an error message box and the form goes on.
#include <exception>
#include <functional>
#include <utility>

#include "platform/forms/Canvas.h"
#include "platform/forms/Types.h"

namespace pelmora::forms {

class TComponent;
class TControl;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TComponent& Sender)>;
using TKeyEvent = std::function<void(TComponent& Sender, TKey& Key, TShiftState Shift)>;
using TContextPopupEvent = std::function<void(TComponent& Sender, TPoint MousePos, bool& Handled)>;
using TDrawItemEvent = std::function<void(TControl& Control, int Index, TCanvas& Canvas, TRect Rect,
                                          TOwnerDrawState State)>;
using TPaintEvent = std::function<void(TComponent& Sender, TCanvas& Canvas)>;
using TCloseEvent = std::function<void(TComponent& Sender, TCloseAction& Action)>;
using TMouseMoveEvent = std::function<void(TComponent& Sender, TShiftState Shift, int X, int Y)>;

// Shows the error to the user (message box through the presenter, a full
// stop added when the message lacks one).
void HandleException(const std::exception& error);

// Calls the handler when it is set; errors pass on to the caller.
template <class Handler, class... Args>
void CallIfSet(const Handler& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}

// Calls the handler when it is set; an escaping error goes to HandleException.
template <class Handler, class... Args>
void Fire(const Handler& handler, Args&&... args) {
  if (!handler) return;
  try {
    handler(std::forward<Args>(args)...);
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

}  // namespace pelmora::forms
