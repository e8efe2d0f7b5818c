#pragma once
// The frames exchanged with the manager over its socket. On the wire each
// frame is an Int32 body length followed by the body:
//   Byte kind, Int32 call id, Int32 number (slot, or event member number), then
//   for calls, results and events: Int32 value count and that many tagged values;
//   for errors: Int32 result code and the message as 8-bit text.
// A tagged value is a type byte and the value written with the stream
// primitives. Decoding never trusts a count beyond the bytes that remain.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace pelmora {

enum class FrameKind : std::uint8_t { Call = 1, Result = 2, Error = 3, Event = 4 };

struct Frame {
  FrameKind kind = FrameKind::Call;
  std::int32_t callId = 0;
  std::int32_t number = 0;
  std::vector<com::Variant> values;  // calls, results, events
  com::HRESULT error = com::S_OK;    // errors
  std::string message;               // errors, UTF-8

  friend bool operator==(const Frame&, const Frame&) = default;
};

// Largest body a peer may send; a longer frame is a protocol error.
inline constexpr std::uint32_t kMaxFrameBody = 16u << 20;
// Arrays inside arrays deeper than this are refused.
inline constexpr int kMaxValueDepth = 8;

// The body of a frame (without the length prefix). Raises com::Exception for a
// value that cannot cross (an interface).
std::vector<std::uint8_t> EncodeFrameBody(const Frame& frame);
// The length prefix followed by the body.
std::vector<std::uint8_t> EncodeFrame(const Frame& frame);
// A whole body, nothing missing and nothing left over; nullopt otherwise.
std::optional<Frame> DecodeFrameBody(const std::uint8_t* data, std::size_t size);

}  // namespace pelmora
