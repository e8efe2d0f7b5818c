/*
 * Runs a band's form window and the hover hints of its controls. The constructor makes the window
 * on the calling thread and routes its procedure to WindowProc, which turns the registry's
 * activation and broadcast messages into the onActivation and onBroadcast events. It also
 * registers the window with the process registry, and the destructor undoes that. Hints run on two
 * timers that share hintTarget_ and hintShown_: ControlMouseMove arms hintTimer_, whose first tick
 * shows the popup and whose second tick hides it. Meanwhile trackTimer_ polls and drops the target
 * once the cursor leaves it.
 */
#include "toolbar/IEBandForm.h"

#include "common/ErrorReport.h"
#include "platform/forms/FormsError.h"
#include "platform/win/ScreenMetrics.h"
#include "toolbar/IEBandRegistry.h"
#include "toolbar/ToolbarSiteCodes.h"

namespace pelmora {

using namespace forms;

namespace {

// Throws before any window exists when the thread has no message loop, so a failed form leaves
// nothing to register or destroy.
win::HWND MakeWindow(win::HWND parentWindow) {
  win::TMessageLoop* loop = win::TMessageLoop::Current();
  if (!loop) throw EFormsError("a band form needs the message loop of its window's thread");
  win::HWND handle = win::CreateWindowHandle(*loop);
  win::SetParentWindow(handle, parentWindow);
  return handle;
}

// The control's rectangle on the screen, from the form's place there.
bool ScreenRect(const TForm& form, win::HWND handle, const TControl& control, TRect& rect) {
  TRect formBounds;
  // When the form's screen place is unknown this fails, and CursorOnTarget then reports the cursor
  // as off the target.
  if (!ScreenBoundsOf(handle, formBounds)) return false;
  rect = control.Bounds();
  // Each parent below the form adds its offset, then the form's origin is added. A button at Left
  // 44 in a bar at Left 6, on a form at screen Left 300, gives 350.
  for (const TControl* parent = control.Parent(); parent && parent != &form;
       parent = parent->Parent()) {
    rect.Left += parent->Left();
    rect.Top += parent->Top();
  }
  rect.Left += formBounds.Left;
  rect.Top += formBounds.Top;
  return true;
}

}  // namespace

// Example with a desktop of Top 0 and Height 1080 and a hint 30 high: for cursor Y 1060, top
// starts at 1080, which overflows. Below is then 0 and above is 1058, so the hint moves to 1060 -
// 2 - 30 = 1028. Horizontally it is centred, then pulled back inside the right edge, then kept off
// the left edge, so the left edge wins for a hint wider than the screen.
TPoint PlaceHint(TPoint cursor, int width, int height) {
  win::TScreenRect desktop = win::VirtualScreen();
  int top = cursor.Y + 20;
  if (desktop.Height < top + height) {
    int below = desktop.Height - top;
    int above = cursor.Y - 2 - desktop.Top;
    if (above > below) top = cursor.Y - 2 - height;
  }
  int left = cursor.X - width / 2;
  if (desktop.Width < left + width) left = desktop.Width - width;
  if (left < desktop.Left) left = desktop.Left;
  return {left, top};
}

TIEBandForm::TIEBandForm(std::string name, TIEBand& band, win::HWND parentWindow)
    : TForm(std::move(name)),
      band_(band),
      handle_(MakeWindow(parentWindow)),
      hintTimer_(AddComponent<TTimer>("HintTimer")),
      trackTimer_(AddComponent<TTimer>("TrackTimer")) {
  Guarded(site::kBandFormConstructor, [&] {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBorderIcons(0);
    SetParentWindow(parentWindow);
    win::SetWindowProc(handle_, [this](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
      return WindowProc(message, wParam, lParam);
    });
    hintTimer_.SetEnabled(false);
    hintTimer_.SetInterval(kHintPause);
    hintTimer_.SetOnTimer([this](TComponent&) { HintTimerTick(); });
    trackTimer_.SetEnabled(false);
    trackTimer_.SetInterval(kHintTrackInterval);
    trackTimer_.SetOnTimer([this](TComponent&) { TrackTimerTick(); });
    hintWindow_ = std::make_unique<TBtnHintForm>();
    ProcessIEBands().RegisterForm(handle_, parentWindow);
  });
}

TIEBandForm::~TIEBandForm() {
  try {
    Guarded(site::kBandFormDestruction, [&] {
      hintWindow_.reset();
      ProcessIEBands().UnregisterForm(handle_);
    });
  } catch (const std::exception&) {
    // The window goes regardless.
  }
  win::DestroyWindowHandle(handle_);
}

win::LRESULT TIEBandForm::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == kBandActivationMessage) {
    Fire(onActivation, *this, lParam != 0);
  } else if (message == kBandBroadcastMessage) {
    Fire(onBroadcast, *this, wParam, lParam);
  }
  return 0;
}

std::u16string TIEBandForm::GetControlHint(TControl&) { return {}; }

void TIEBandForm::ControlMouseMove(TControl& control) {
  Guarded(site::kBandMouseMove, [&] {
    // The presenter drops a flat button's highlight itself when the mouse
    // leaves it; the form only follows which control the mouse is over.
    hoverControl_ = &control;
    // Moves inside the same control arrive over and over; returning here keeps them from
    // restarting the pause.
    if (&control == hintTarget_) return;
    HideHint();
    hintTarget_ = &control;
    hintShown_ = false;
    hintTimer_.SetInterval(kHintPause);
    hintTimer_.SetEnabled(true);
    trackTimer_.SetEnabled(true);
  });
}

void TIEBandForm::HideHint() {
  Guarded(site::kBandHideHint, [&] {
    hintTimer_.SetEnabled(false);
    if (hintWindow_) hintWindow_->Hide();
  });
}

void TIEBandForm::HintTimerTick() {
  Guarded(site::kBandHintTimer, [&] {
    hintTimer_.SetEnabled(false);
    // The first tick after the pause shows the hint and rearms the timer for the display time, and
    // the next tick finds hintShown_ set and hides it. hintTarget_ stays set, so further moves
    // over the same control do not show it again until the track timer clears it.
    if (hintShown_ || !hintTarget_) {
      HideHint();
      return;
    }
    ShowHint();
    hintShown_ = true;
    hintTimer_.SetInterval(kHintHidePause);
    hintTimer_.SetEnabled(true);
  });
}

void TIEBandForm::ShowHint() {
  std::u16string text =
      Guarded(site::kBandGetControlHint, [&] { return GetControlHint(*hintTarget_); });
  TLabel& label = hintWindow_->HintLabel;
  // The label sizes itself to its text (the presenter lays it out); the
  // popup keeps the label's offsets as margins on every side.
  label.SetCaption(text);
  int width = 2 * label.Left() + label.Width(), height = 2 * label.Top() + label.Height();
  hintWindow_->SetClientSize(width, height);
  IPresenter* presenter = FindPresenter();
  TPoint place = PlaceHint(presenter ? presenter->CursorPos() : TPoint{}, width, height);
  hintWindow_->SetBounds({place.X, place.Y, width, height});
  hintWindow_->Show();
}

bool TIEBandForm::CursorOnTarget() const {
  IPresenter* presenter = FindPresenter();
  TRect rect;
  if (!presenter || !ScreenRect(*this, handle_, *hintTarget_, rect)) return false;
  TPoint cursor = presenter->CursorPos();
  return cursor.X >= rect.Left && cursor.X < rect.Left + rect.Width && cursor.Y >= rect.Top &&
         cursor.Y < rect.Top + rect.Height;
}

void TIEBandForm::TrackTimerTick() {
  Guarded(site::kBandTrackTimer, [&] {
    if (!hintTarget_) {
      HideHint();
      trackTimer_.SetEnabled(false);
      return;
    }
    if (CursorOnTarget()) return;
    HideHint();
    trackTimer_.SetEnabled(false);
    // Clearing the target lets the next move over this same control start a fresh hint.
    hintTarget_ = nullptr;
  });
}

}  // namespace pelmora
