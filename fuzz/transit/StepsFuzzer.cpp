/*
 * Round-trips recorded steps, then loads the same bytes into a navigation recorder as a byte-array
 * variant and plays it to its end.
 */
#include "FuzzSupport.h"
#include "bho/NavRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  fuzz::CheckRoundTrip<std::vector<TRecordStep>>(data, size, ReadRecordSteps, WriteRecordSteps);
  TNavigationRecorder recorder;
  recorder.LoadFromVariant(com::Variant(com::ByteArray{0, std::vector<std::uint8_t>(data, data + size)}));
  for (const auto& step : recorder.Steps()) fuzz::Check(!step.Url.empty());
  // The loop below ends only once Next takes the recorder out of Play mode.
  recorder.Play();
  while (recorder.Mode() == TRecorderMode::Play) recorder.Next();
  return 0;
}
