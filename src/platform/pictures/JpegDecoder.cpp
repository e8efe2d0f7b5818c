#include "platform/pictures/JpegDecoder.h"

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <fmt/format.h>

#include <csetjmp>
#include <cstring>

namespace pelmora::pictures {
namespace {

// A progressive picture may be split into any number of scans, each read in
// full; real ones use about ten. More is a picture made to stall us.
constexpr int kMostScans = 100;

// libjpeg reports errors by calling back; the callbacks jump back to the one
// place that started the library call. Only plain data lives in the frames
// they jump over (see Guarded).
struct TJpegErrors {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  std::jmp_buf landing;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Land(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
  std::longjmp(errors->landing, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
  errors->manager.format_message(cinfo, errors->message);
  Land(cinfo);
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnError(cinfo);  // warnings: corrupt or missing data
}

void OnProgress(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number <= kMostScans) return;
  auto* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMostScans);
  Land(cinfo);
}

// Runs one step of library calls; answers false when the library gave up, its
// reason in the message. The step must hold nothing that needs destroying.
bool Guarded(TJpegErrors& errors, void (*step)(void*), void* context) {
  if (setjmp(errors.landing) != 0) return false;
  step(context);
  return true;
}

struct TJpegJob {
  jpeg_decompress_struct cinfo{};
  TJpegErrors errors{};
  std::span<const std::uint8_t> bytes;
  std::uint8_t* pixels = nullptr;
  bool created = false;

  ~TJpegJob() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

void ReadHeader(void* context) {
  auto& job = *static_cast<TJpegJob*>(context);
  jpeg_create_decompress(&job.cinfo);
  job.created = true;
  job.cinfo.progress = &job.errors.progress;
  jpeg_mem_src(&job.cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
  jpeg_read_header(&job.cinfo, TRUE);
}

// Adobe's CMYK pictures store the inks inverted; the others store them plain.
void CmykRowToRgba(std::uint8_t* row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, row += 4) {
    int c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    row[0] = std::uint8_t(c * k / 255);
    row[1] = std::uint8_t(m * k / 255);
    row[2] = std::uint8_t(y * k / 255);
    row[3] = 0xff;
  }
}

void ReadPixels(void* context) {
  auto& job = *static_cast<TJpegJob*>(context);
  j_decompress_ptr cinfo = &job.cinfo;
  jpeg_start_decompress(cinfo);
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  const std::size_t stride = std::size_t(cinfo->output_width) * 4;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = job.pixels + cinfo->output_scanline * stride;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
      std::snprintf(job.errors.message, sizeof job.errors.message, "rows missing");
      Land(reinterpret_cast<j_common_ptr>(cinfo));
    }
    if (cmyk) CmykRowToRgba(row, cinfo->output_width, cinfo->saw_Adobe_marker);
  }
  jpeg_finish_decompress(cinfo);
}

J_COLOR_SPACE OutputSpaceFor(J_COLOR_SPACE input) {
  switch (input) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      return JCS_EXT_RGBA;
    case JCS_CMYK:
    case JCS_YCCK:
      return JCS_CMYK;
    default:
      throw EPictureError("JPEG picture has an unknown colour space");
  }
}

[[noreturn]] void Refuse(const TJpegJob& job) {
  throw EPictureError(
      fmt::format("JPEG picture is cut short or malformed: {}", job.errors.message));
}

}  // namespace

TPicture DecodeJpeg(std::span<const std::uint8_t> bytes, const TPictureLimits& limits) {
  TJpegJob job;
  job.bytes = bytes;
  job.cinfo.err = jpeg_std_error(&job.errors.manager);
  job.errors.manager.error_exit = OnError;
  job.errors.manager.emit_message = OnMessage;
  job.errors.progress.progress_monitor = OnProgress;
  if (!Guarded(job.errors, ReadHeader, &job)) Refuse(job);

  CheckPictureSize("JPEG picture", job.cinfo.image_width, job.cinfo.image_height, limits);
  job.cinfo.out_color_space = OutputSpaceFor(job.cinfo.jpeg_color_space);
  TPicture picture;
  picture.Width = int(job.cinfo.image_width);
  picture.Height = int(job.cinfo.image_height);
  picture.Frames.resize(1);
  auto& pixels = picture.Frames.front().Rgba;
  pixels.resize(std::size_t(picture.Width) * picture.Height * 4);
  job.pixels = pixels.data();
  if (!Guarded(job.errors, ReadPixels, &job)) Refuse(job);
  return picture;
}

}  // namespace pelmora::pictures
