// The manager's frame decoder reads bytes from any local client: it must
// refuse what does not decode without crashing or over-allocating, and what
// it accepts must encode back to a frame that decodes to the same values.
#include <cstdint>
#include <cstdlib>

#include "common/ManagerFrames.h"
#include "common/PlmServerSlots.h"
#include "platform/com/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  auto frame = DecodeFrameBody(data, size);
  if (!frame) return 0;
  auto again = EncodeFrameBody(*frame);
  auto decoded = DecodeFrameBody(again.data(), again.size());
  if (!decoded || !(*decoded == *frame)) std::abort();
  if (const SlotInfo* info = FindSlot(frame->number); info && frame->kind == FrameKind::Call) {
    try {
      ExpandSent(*info, frame->values);
    } catch (const com::OleException&) {
      // a wrong count or type is answered with an error frame
    }
  }
  return 0;
}
