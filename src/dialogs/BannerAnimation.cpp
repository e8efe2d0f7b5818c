/*
 * Converts a decoded picture's frames into forms bitmaps and steps through them on a borrowed
 * timer. Start stops any running play, stores the picture and shows frame 0 at once. ShowFrame
 * hands each frame to the callback and, for an animated picture, re-arms the timer with that
 * frame's delay. TimerTick advances the frame and decides at the last frame whether to wrap around
 * or stop.
 */
#include "dialogs/BannerAnimation.h"

#include <fmt/format.h>

namespace pelmora {

forms::TBitmap FrameBitmap(const pictures::TPicture& picture, std::size_t frame,
                           const std::string& name) {
  forms::TBitmap bitmap;
  bitmap.Width = picture.Width;
  bitmap.Height = picture.Height;
  const std::vector<std::uint8_t>& rgba = picture.Frames.at(frame).Rgba;
  // Four bytes per pixel; trailing bytes short of a whole pixel are dropped.
  bitmap.Pixels.resize(rgba.size() / 4);
  for (std::size_t i = 0; i < bitmap.Pixels.size(); ++i) {
    const std::uint8_t* p = rgba.data() + i * 4;
    // Repacks R, G, B, A bytes into one 32-bit value as A in the top byte, then R, G, B.
    bitmap.Pixels[i] =
        std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
  bitmap.Name = picture.Animated()
                    ? fmt::format("{} frame {} of {}", name, frame + 1, picture.Frames.size())
                    : name;
  return bitmap;
}

TBannerAnimation::TBannerAnimation(forms::TTimer& timer, TShowFrame show)
    : FTimer(timer), FShow(std::move(show)) {
  FTimer.SetEnabled(false);
  FTimer.SetOnTimer([this](forms::TComponent& Sender) { TimerTick(Sender); });
}

void TBannerAnimation::Start(pictures::TPicture picture, std::string name, bool loop) {
  // Stopping first leaves a still picture with the timer off, since ShowFrame arms it only for
  // animated ones.
  Stop();
  FPicture = std::move(picture);
  FName = std::move(name);
  FLoop = loop;
  // Counts plays of the whole picture, the one now starting included.
  FPlays = 1;
  ShowFrame(0);
}

void TBannerAnimation::Stop() { FTimer.SetEnabled(false); }

void TBannerAnimation::ShowFrame(std::size_t frame) {
  FFrame = frame;
  FCurrent = FrameBitmap(FPicture, frame, FName);
  if (FPicture.Animated()) {
    FTimer.SetInterval(FPicture.Frames[frame].Delay);
    FTimer.SetEnabled(true);
  }
  if (FShow) FShow(FCurrent);
}

void TBannerAnimation::TimerTick(forms::TComponent&) {
  std::size_t next = FFrame + 1;
  if (next == FPicture.Frames.size()) {
    const bool again =
        FLoop || FPicture.Plays == pictures::TPicture::kLoopForever || FPlays < FPicture.Plays;
    if (!again) return Stop();
    ++FPlays;
    next = 0;
  }
  ShowFrame(next);
}

}  // namespace pelmora
