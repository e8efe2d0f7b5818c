/*
 * Tests DecodeJpeg and the format detection in DecodePicture. Baseline, progressive, greyscale and
 * CMYK fixtures must all decode to 16x16 opaque RGBA with the expected colour in each half. Sizes
 * beyond the limits are refused with a message giving the size and the limits, and every cut or
 * corrupted stream raises EPictureError. DecodePicture picks a decoder from the first bytes and
 * refuses formats it does not know, PNG and empty input among them.
 */
#include <gtest/gtest.h>

#include "EveryCut.h"
#include "platform/pictures/JpegDecoder.h"
#include "platform/pictures/PictureFormat.h"
#include "support/PictureFixtures.h"

namespace pelmora::pictures {
namespace {

// The pixel at x, y, each channel within the loss of the encoding.
void ExpectPixelNear(const TPicture& picture, int x, int y, std::array<int, 3> rgb) {
  // Rgba is row-major at four bytes per pixel, so pixel 8,13 on a 16-wide picture starts at byte
  // (13*16+8)*4 = 864.
  const std::uint8_t* p = picture.Frames.at(0).Rgba.data() + (y * picture.Width + x) * 4;
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(p[c], rgb[c], 24) << "channel " << c << " at " << x << "," << y;
  EXPECT_EQ(p[3], 255);
}

struct Colours {
  const char* fixture;
  std::array<int, 3> top;
  std::array<int, 3> bottom;
};

class JpegColours : public testing::TestWithParam<Colours> {};

// 16x16 pictures, top half one colour, bottom half another.
TEST_P(JpegColours, DecodesToOpaqueRgba) {
  const TPicture picture = DecodeJpeg(test::PictureFixture(GetParam().fixture));
  ASSERT_EQ(picture.Width, 16);
  ASSERT_EQ(picture.Height, 16);
  ASSERT_EQ(picture.Frames.size(), 1u);
  EXPECT_EQ(picture.Frames[0].Rgba.size(), 16u * 16 * 4);
  // Rows 2 and 13 sit well inside each half, away from the blur along the middle edge.
  ExpectPixelNear(picture, 8, 2, GetParam().top);
  ExpectPixelNear(picture, 8, 13, GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegColours,
                         testing::Values(Colours{"picture.jpg", {255, 0, 0}, {0, 0, 255}},
                                         Colours{"progressive.jpg", {255, 0, 0}, {0, 0, 255}},
                                         Colours{"grey.jpg", {255, 255, 255}, {0, 0, 0}},
                                         Colours{"cmyk.jpg", {255, 0, 0}, {0, 0, 255}}));

TEST(JpegDecoder, RefusesAbsurdSizesBeforeDecoding) {
  try {
    DecodeJpeg(test::PictureFixture("huge.jpg"));
    FAIL() << "decoded";
  } catch (const EPictureError& error) {
    EXPECT_STREQ(
        error.what(),
        "JPEG picture is too large (60000x60000; at most 4096 a side and 16777216 pixels)");
  }
  TPictureLimits limits;
  // A limit of 255 pixels is one below the 16x16 picture's 256, so even this small file is
  // refused.
  limits.MaxPixels = 255;
  EXPECT_THROW(DecodeJpeg(test::PictureFixture("picture.jpg"), limits), EPictureError);
}

TEST(JpegDecoder, RefusesEveryCutOfARealPicture) {
  ExpectEveryCutRefused(DecodeJpeg, {"picture.jpg", "progressive.jpg"});
}

TEST(JpegDecoder, RefusesDamagedData) {
  std::vector<std::uint8_t> jpeg = test::PictureFixture("picture.jpg");
  // Markers in the middle of the entropy-coded data.
  for (std::size_t i = jpeg.size() - 40; i < jpeg.size() - 4; i += 2) jpeg[i] = 0xff;
  EXPECT_THROW(DecodeJpeg(jpeg), EPictureError);
}

TEST(PictureFormat, DecodesByTheFirstBytes) {
  EXPECT_EQ(DecodePicture(test::PictureFixture("animated.gif")).Frames.size(), 4u);
  EXPECT_EQ(DecodePicture(test::PictureFixture("picture.jpg")).Width, 16);
  const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // No decoder here recognises the PNG signature, so FormatOf answers Unknown and DecodePicture
  // throws.
  EXPECT_EQ(FormatOf(png), TPictureFormat::Unknown);
  EXPECT_THROW(DecodePicture(png), EPictureError);
  EXPECT_THROW(DecodePicture({}), EPictureError);
}

}  // namespace
}  // namespace pelmora::pictures
