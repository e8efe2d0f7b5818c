#pragma once
// A decoded picture played frame by frame on a form's timer: each frame
// stays for its delay, then the next one is handed to the show callback.
// A still picture is shown once and never starts the timer.
#include <functional>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/pictures/Picture.h"

namespace pelmora {

// One frame as the forms layer draws it, named "<name> frame i of n" when
// the picture has several.
forms::TBitmap FrameBitmap(const pictures::TPicture& picture, std::size_t frame,
                           const std::string& name);

class TBannerAnimation {
 public:
  using TShowFrame = std::function<void(const forms::TBitmap& Frame)>;

  // The timer belongs to the banner's form; the animation drives it.
  TBannerAnimation(forms::TTimer& timer, TShowFrame show);

  // Shows the first frame at once and plays the rest. `loop` plays for ever;
  // otherwise the picture's own loop count holds.
  void Start(pictures::TPicture picture, std::string name, bool loop);
  void Stop();

  const forms::TBitmap& Current() const { return FCurrent; }
  std::size_t FrameIndex() const { return FFrame; }

 private:
  void ShowFrame(std::size_t frame);
  void TimerTick(forms::TComponent& Sender);

  forms::TTimer& FTimer;
  TShowFrame FShow;
  pictures::TPicture FPicture;
  std::string FName;
  bool FLoop = false;
  std::size_t FFrame = 0;
  int FPlays = 0;
  forms::TBitmap FCurrent;
};

}  // namespace pelmora
