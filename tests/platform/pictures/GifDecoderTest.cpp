/*
 * Tests DecodeGif against fixture files. The cases cover composed frames after disposal and
 * transparency, per-frame delays, play counts and interlaced row placement. Oversize, over-long,
 * cut or malformed input must raise an EPictureError whose message names the reason.
 * TPictureLimits caps frames, side length and pixel totals; each With helper changes one cap and
 * leaves the others at their defaults. Frames are compared as RGBA byte vectors built from the
 * colour constants.
 */
#include <gtest/gtest.h>

#include <array>

#include "EveryCut.h"
#include "platform/pictures/GifDecoder.h"
#include "support/PictureFixtures.h"

namespace pelmora::pictures {
namespace {

using namespace std::chrono_literals;
using Rgba = std::array<std::uint8_t, 4>;

// These are opaque red, blue, green and yellow, and fully transparent black.
constexpr Rgba R{255, 0, 0, 255}, B{0, 0, 255, 255}, G{0, 255, 0, 255}, Y{255, 255, 0, 255},
    T{0, 0, 0, 0};

// Flattens pixels in row order at four bytes each, the layout of a frame's Rgba.
std::vector<std::uint8_t> Pixels(std::initializer_list<Rgba> pixels) {
  std::vector<std::uint8_t> bytes;
  for (const Rgba& p : pixels) bytes.insert(bytes.end(), p.begin(), p.end());
  return bytes;
}

// Four frames on a 4x4 screen: red ground; a blue square disposed back to
// the previous screen; a green square with one transparent pixel disposed to
// the background; a yellow pixel with no delay given.
TEST(GifDecoder, ComposesEveryFrameWithDisposalTransparencyAndDelay) {
  const TPicture picture = DecodeGif(test::PictureFixture("animated.gif"));
  ASSERT_EQ(picture.Width, 4);
  ASSERT_EQ(picture.Height, 4);
  ASSERT_EQ(picture.Frames.size(), 4u);
  EXPECT_TRUE(picture.Animated());
  // Plays counts the first showing plus each repeat, so two repeats give 3.
  EXPECT_EQ(picture.Plays, 3);  // the file asks for two repeats

  // In frame 2 the blue square is gone after disposal to the previous screen, and the green
  // square's transparent pixel at 2,2 shows the red beneath. In frame 3 that square's area was
  // cleared to transparent by disposal to the background, and the yellow pixel sits at the top
  // left.
  const std::vector<std::uint8_t> expected[] = {
      Pixels({R, R, R, R, R, R, R, R, R, R, R, R, R, R, R, R}),
      Pixels({R, R, R, R, R, B, B, R, R, B, B, R, R, R, R, R}),
      Pixels({R, R, R, R, R, R, R, R, R, R, R, G, R, R, G, G}),
      Pixels({Y, R, R, R, R, R, R, R, R, R, T, T, R, R, T, T}),
  };
  // The yellow frame gives no delay of its own and decodes as 100 ms.
  const std::chrono::milliseconds delays[] = {100ms, 200ms, 300ms, 100ms};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(picture.Frames[i].Rgba, expected[i]);
    EXPECT_EQ(picture.Frames[i].Delay, delays[i]);
  }
}

TEST(GifDecoder, InterlacedRowsLandWhereTheyBelong) {
  const TPicture plain = DecodeGif(test::PictureFixture("plain.gif"));
  const TPicture interlaced = DecodeGif(test::PictureFixture("interlaced.gif"));
  ASSERT_EQ(plain.Frames.size(), 1u);
  EXPECT_FALSE(plain.Animated());
  EXPECT_EQ(plain.Plays, 1);
  EXPECT_EQ(interlaced.Width, 8);
  EXPECT_EQ(interlaced.Height, 20);
  // Deinterlacing must put every row back in place, so both files decode to the same pixels.
  EXPECT_EQ(interlaced.Frames.at(0).Rgba, plain.Frames.at(0).Rgba);
  // Red on top, blue at the bottom.
  const auto& rgba = plain.Frames[0].Rgba;
  // At the first pixel the red byte outweighs the blue one, so the top is red. At the last pixel,
  // byte size-2 is blue and size-4 is red, so the bottom is blue.
  EXPECT_GT(rgba[0], rgba[2]);
  EXPECT_GT(rgba[rgba.size() - 2], rgba[rgba.size() - 4]);
}

TEST(GifDecoder, LoopForeverAndManyFramesWithinTheLimit) {
  TPictureLimits limits;
  // Raising the cap to 501 admits the fixture's 501 frames, which the default limits refuse in the
  // TooManyFrames case.
  limits.MaxFrames = 501;
  const TPicture picture = DecodeGif(test::PictureFixture("many-frames.gif"), limits);
  EXPECT_EQ(picture.Frames.size(), 501u);
  EXPECT_EQ(picture.Plays, TPicture::kLoopForever);
}

struct Refusal {
  const char* name;
  const char* fixture;
  TPictureLimits limits;
  const char* reason;
};

class GifRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(GifRefusal, RefusesWithAClearError) {
  const Refusal& refusal = GetParam();
  try {
    DecodeGif(test::PictureFixture(refusal.fixture), refusal.limits);
    FAIL() << "decoded";
  } catch (const EPictureError& error) {
    // The message need only contain the reason text, so details may follow it.
    EXPECT_NE(std::string(error.what()).find(refusal.reason), std::string::npos) << error.what();
  }
}

TPictureLimits WithFrames(int frames) {
  TPictureLimits limits;
  limits.MaxFrames = frames;
  return limits;
}

TPictureLimits WithSide(int side) {
  TPictureLimits limits;
  limits.MaxSide = side;
  return limits;
}

TPictureLimits WithTotal(std::int64_t pixels) {
  TPictureLimits limits;
  limits.MaxTotalPixels = pixels;
  return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifRefusal,
    testing::Values(Refusal{"HugeScreen", "huge-screen.gif", {}, "too large (65535x65535"},
                    Refusal{"TooManyFrames", "many-frames.gif", {}, "too many frames"},
                    Refusal{"FramesBeyondLimit", "animated.gif", WithFrames(3), "too many frames"},
                    Refusal{"SideBeyondLimit", "plain.gif", WithSide(19), "too large"},
                    Refusal{"AllFramesTooLarge", "animated.gif", WithTotal(63),
                            "too large (4 frames"},
                    Refusal{"NotAGif", "picture.jpg", {}, "malformed"}),
    [](const auto& info) { return info.param.name; });

TEST(GifDecoder, RefusesEveryCutOfARealPicture) {
  ExpectEveryCutRefused(DecodeGif, {"animated.gif", "interlaced.gif"});
}

TEST(GifDecoder, RefusesAPictureWithoutImage) {
  std::vector<std::uint8_t> gif = test::PictureFixture("many-frames.gif");
  // Header, two-colour table and the looping extension, then the trailer.
  gif.resize(13 + 6 + 19);
  // 0x3b is the GIF trailer, which ends the stream before any image appears.
  gif.push_back(0x3b);
  EXPECT_THROW(DecodeGif(gif), EPictureError);
}

}  // namespace
}  // namespace pelmora::pictures
