/*
 * Decodes a GIF held in memory with giflib. ReadSource feeds giflib from a TSource and notes a
 * short read, so Refuse can tell a cut-short picture from a malformed one. TGifReader opens the
 * file and checks the screen size, then walks the records. An extension may set the pending
 * control or the play count; each image is read as palette indices, composed by a TGifCanvas and
 * appended as one whole-screen frame with the pending delay. The control is reset after every
 * image, so it applies only to the image that follows it.
 */
#include "platform/pictures/GifDecoder.h"

#include <fmt/format.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/pictures/GifCanvas.h"

namespace pelmora::pictures {
namespace {

using namespace std::chrono_literals;

// Browsers show frames that ask for no delay (or 10 ms) for 100 ms, which is
// what such pictures are made for; it also keeps a bad picture from spinning.
constexpr auto kShortestDelay = 20ms;
// Also the delay of an image that no control extension precedes, since TImageControl starts with
// it.
constexpr auto kDelayForShortOnes = 100ms;

// position never passes bytes.size(), and once a read comes up short, ranOut stays set.
struct TSource {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  bool ranOut = false;
};

int ReadSource(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<TSource*>(gif->UserData);
  const std::size_t left = source->bytes.size() - source->position;
  // A negative count is read as 0, and n is capped at the bytes left.
  const std::size_t n = std::min<std::size_t>(left, std::size_t(std::max(count, 0)));
  // giflib then fails on the short data; the flag lets Refuse name truncation instead of giflib's
  // error.
  if (n < std::size_t(std::max(count, 0))) source->ranOut = true;
  if (n > 0) std::memcpy(out, source->bytes.data() + source->position, n);
  source->position += n;
  return int(n);
}

// Deleter for gif_, so the file is closed on every exit, thrown errors included; the close error
// is dropped.
struct TCloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifFile = std::unique_ptr<GifFileType, TCloseGif>;

[[noreturn]] void Refuse(const TSource& source, int error) {
  if (source.ranOut) throw EPictureError("GIF picture is cut short");
  const char* reason = GifErrorString(error);
  throw EPictureError(
      fmt::format("GIF picture is malformed: {}", reason ? reason : "unknown error"));
}

// What the graphic control extension says of the image that follows it.
struct TImageControl {
  TGifDisposal Disposal = TGifDisposal::Keep;
  int Transparent = -1;
  std::chrono::milliseconds Delay = kDelayForShortOnes;
};

// Disposal modes other than background and previous keep the image.
TImageControl ControlOf(const GraphicsControlBlock& block) {
  TImageControl control;
  if (block.DisposalMode == DISPOSE_BACKGROUND) control.Disposal = TGifDisposal::Background;
  if (block.DisposalMode == DISPOSE_PREVIOUS) control.Disposal = TGifDisposal::Previous;
  control.Transparent = block.TransparentColor;
  // DelayTime counts hundredths of a second: 1 gives 10 ms, which is below kShortestDelay and
  // becomes 100 ms; 2 gives 20 ms and is kept.
  control.Delay = std::chrono::milliseconds(block.DelayTime * 10);
  if (control.Delay < kShortestDelay) control.Delay = kDelayForShortOnes;
  return control;
}

// Reads the loop count from the sub-block of a looping extension.
int PlaysOf(const GifByteType* block) {
  // block[0] is the sub-block's length and block[1] its id, so the count sits little-endian in
  // bytes 2 and 3; loops 2 gives 3 plays, loops 0 plays for ever.
  const int loops = block[2] | (block[3] << 8);
  return loops == 0 ? TPicture::kLoopForever : loops + 1;
}

bool IsLoopingExtension(const GifByteType* block) {
  constexpr std::string_view kNetscape = "NETSCAPE2.0", kAnimExts = "ANIMEXTS1.0";
  // The first block must be the 11-byte identifier, so the 11-character compare stays inside it.
  if (block == nullptr || block[0] != 11) return false;
  const std::string_view name(reinterpret_cast<const char*>(block + 1), 11);
  return name == kNetscape || name == kAnimExts;
}

class TGifReader {
 public:
  TGifReader(std::span<const std::uint8_t> bytes, const TPictureLimits& limits)
      : source_{bytes}, limits_(limits) {
    int error = 0;
    // giflib keeps the address of source_ as its user data, so the reader must not move while gif_
    // is open.
    gif_.reset(DGifOpen(&source_, ReadSource, &error));
    if (!gif_) Refuse(source_, error);
    // Checked before the canvas allocates the screen.
    CheckPictureSize("GIF picture", gif_->SWidth, gif_->SHeight, limits_);
    picture_.Width = gif_->SWidth;
    picture_.Height = gif_->SHeight;
    canvas_ = std::make_unique<TGifCanvas>(picture_.Width, picture_.Height);
  }

  TPicture Read() {
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      Check(DGifGetRecordType(gif_.get(), &type));
      switch (type) {
        case IMAGE_DESC_RECORD_TYPE:
          ReadImage();
          control_ = {};
          break;
        case EXTENSION_RECORD_TYPE:
          ReadExtension();
          break;
        case TERMINATE_RECORD_TYPE:
          if (picture_.Frames.empty()) throw EPictureError("GIF picture holds no image");
          // The picture is moved out, so the reader is good for one Read only.
          return std::move(picture_);
        default:
          throw EPictureError("GIF picture is malformed: unknown record");
      }
    }
  }

 private:
  void Check(int result) const {
    if (result == GIF_ERROR) Refuse(source_, gif_->Error);
  }

  void ReadImage() {
    Check(DGifGetImageDesc(gif_.get()));
    const GifImageDesc& desc = gif_->Image;
    if (int(picture_.Frames.size()) >= limits_.MaxFrames)
      throw EPictureError(
          fmt::format("GIF picture has too many frames (more than {})", limits_.MaxFrames));
    // Each frame counts as a whole screen, since Compose answers the full screen. With the
    // defaults and a 1000x1000 screen, the 67th frame makes 67,000,000 pixels and passes; the 68th
    // makes 68,000,000, over 67,108,864, and is refused.
    const std::int64_t screen = std::int64_t(picture_.Width) * picture_.Height;
    if (screen * std::int64_t(picture_.Frames.size() + 1) > limits_.MaxTotalPixels)
      throw EPictureError(fmt::format("GIF picture is too large ({} frames of {}x{})",
                                      picture_.Frames.size() + 1, picture_.Width, picture_.Height));
    // A zero-sized image adds no frame, but Read still resets the control after it.
    if (desc.Width == 0 || desc.Height == 0) return SkipImageData();
    CheckPictureSize("GIF image", desc.Width, desc.Height, limits_);
    // The image's own colour table wins over the screen's.
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (colours == nullptr) throw EPictureError("GIF picture is malformed: image without colours");
    // palette lives on this stack frame; the image points to it only for the Compose call below.
    const TGifPalette palette = PaletteOf(*colours);
    const std::vector<std::uint8_t> indices = ReadIndices(desc);
    TGifImage image{desc.Left, desc.Top, desc.Width,           desc.Height,
                    indices,   &palette, control_.Transparent, control_.Disposal};
    picture_.Frames.push_back(TFrame{canvas_->Compose(image), control_.Delay});
  }

  std::vector<std::uint8_t> ReadIndices(const GifImageDesc& desc) {
    std::vector<std::uint8_t> indices(std::size_t(desc.Width) * desc.Height);
    auto readRow = [&](int y) {
      Check(DGifGetLine(gif_.get(), indices.data() + std::size_t(y) * desc.Width, desc.Width));
    };
    if (!desc.Interlace) {
      for (int y = 0; y < desc.Height; ++y) readRow(y);
      return indices;
    }
    // Interlaced rows arrive in four passes: every 8th from 0, every 8th
    // from 4, every 4th from 2, every 2nd from 1.
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    // For a height of 10 the rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) readRow(y);
    return indices;
  }

  // An image without pixels draws nothing, but its data must still be read.
  void SkipImageData() {
    int codeSize = 0;
    GifByteType* block = nullptr;
    // Each code block must be consumed to reach the next record; giflib answers null after the
    // last.
    Check(DGifGetCode(gif_.get(), &codeSize, &block));
    while (block != nullptr) Check(DGifGetCodeNext(gif_.get(), &block));
  }

  static TGifPalette PaletteOf(const ColorMapObject& colours) {
    TGifPalette palette{};
    // Entries past the table's count stay zero, and a count over 256 is cut to 256.
    const int count = std::clamp(colours.ColorCount, 0, 256);
    for (int i = 0; i < count; ++i)
      palette[i] = {colours.Colors[i].Red, colours.Colors[i].Green, colours.Colors[i].Blue};
    return palette;
  }

  void ReadExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    Check(DGifGetExtension(gif_.get(), &code, &block));
    // Decided from the identifier block, before the sub-blocks are walked.
    const bool looping = code == APPLICATION_EXT_FUNC_CODE && IsLoopingExtension(block);
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      // A control block of the wrong length is ignored, as browsers do.
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        control_ = ControlOf(control);
    }
    while (block != nullptr) {
      Check(DGifGetExtensionNext(gif_.get(), &block));
      // Only a sub-block of at least 3 bytes with id 1 carries the count; a later one overwrites
      // an earlier one.
      if (looping && block != nullptr && block[0] >= 3 && block[1] == 1)
        picture_.Plays = PlaysOf(block);
    }
  }

  // Declared before gif_, so source_ outlives it and the file is closed while its source still
  // exists.
  TSource source_;
  const TPictureLimits& limits_;
  TGifFile gif_;
  TPicture picture_;
  std::unique_ptr<TGifCanvas> canvas_;
  TImageControl control_;
};

}  // namespace

TPicture DecodeGif(std::span<const std::uint8_t> bytes, const TPictureLimits& limits) {
  return TGifReader(bytes, limits).Read();
}

}  // namespace pelmora::pictures
