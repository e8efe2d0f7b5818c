#pragma once
// The form inside a band: a borderless child window of the browser's
// toolbar area. It has a window handle of its own, so that the window hooks
// can post to it (the activation and broadcast messages), and it shows the
// hints of its controls in a small popup: after the mouse rests 500 ms on a
// control, for 2500 ms, hidden at once when the mouse leaves the control.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/forms/Forms.h"
#include "platform/win/WindowMessages.h"
#include "toolbar/BtnHintFormUnit.h"

namespace pelmora {

class TIEBand;

inline constexpr std::chrono::milliseconds kHintPause{500};
inline constexpr std::chrono::milliseconds kHintHidePause{2500};
inline constexpr std::chrono::milliseconds kHintTrackInterval{100};

class TIEBandForm : public forms::TForm {
 public:
  using TActivationEvent = std::function<void(TIEBandForm& form, bool active)>;
  using TBroadcastEvent =
      std::function<void(TIEBandForm& form, win::WPARAM wParam, win::LPARAM lParam)>;

  // Makes the form's window as a child of `parentWindow` on the calling
  // thread (which needs a message loop) and registers it with the bands of
  // the process.
  TIEBandForm(std::string name, TIEBand& band, win::HWND parentWindow);
  ~TIEBandForm() override;

  TIEBand& Band() const { return band_; }
  win::HWND Handle() const { return handle_; }

  // The hint text of a control; none in a plain band form.
  virtual std::u16string GetControlHint(forms::TControl& control);

  // The mouse moved over `control`: starts its hint unless it is the
  // control whose hint is pending or shown already.
  void ControlMouseMove(forms::TControl& control);
  void HideHint();

  TBtnHintForm& HintWindow() { return *hintWindow_; }
  bool HintShown() const { return hintShown_; }
  forms::TControl* HintTarget() const { return hintTarget_; }

  TActivationEvent onActivation;
  TBroadcastEvent onBroadcast;

 private:
  win::LRESULT WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  void HintTimerTick();
  void TrackTimerTick();
  void ShowHint();
  // Whether the mouse is over the target control now.
  bool CursorOnTarget() const;

  TIEBand& band_;
  win::HWND handle_ = 0;
  forms::TTimer& hintTimer_;
  forms::TTimer& trackTimer_;
  bool hintShown_ = false;
  forms::TControl* hintTarget_ = nullptr;
  forms::TControl* hoverControl_ = nullptr;
  std::unique_ptr<TBtnHintForm> hintWindow_;
};

// Where a hint of size (width, height) goes for the mouse at `cursor`:
// under the cursor, or above it when there is more room there; centred on
// it and kept on the virtual screen.
forms::TPoint PlaceHint(forms::TPoint cursor, int width, int height);

}  // namespace pelmora
