/*
 * Turns frames into bytes and back. WriteValue and ReadValue recurse through nested arrays, with
 * one tag byte before each value. EncodeFrame adds the length prefix to EncodeFrameBody's output.
 * DecodeFrameBody accepts only an exact body: a known kind, every value present and no trailing
 * bytes.
 */
#include "common/ManagerFrames.h"

#include "common/StreamPrimitives.h"
#include "platform/com/Exception.h"

namespace pelmora {

namespace {

using com::VarType;

void WriteValue(TMemoryStream& s, const com::Variant& v, int depth) {
  // Depth counts array nesting from 0 at the frame's top level, so at most kMaxValueDepth nested
  // array levels are written.
  if (depth > kMaxValueDepth) throw com::Exception("value nested too deeply to send");
  WriteByte(s, static_cast<std::uint8_t>(v.type()));
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return;
    case VarType::Int32: WriteInt32(s, v.asInt32()); return;
    case VarType::Bool: WriteBool8(s, v.asBool()); return;
    case VarType::String: WriteWideString(s, v.asString()); return;
    case VarType::ByteArray: {
      const auto& a = v.asByteArray();
      WriteInt32(s, a.lowerBound);
      WriteInt32(s, static_cast<std::int32_t>(a.bytes.size()));
      s.Write(a.bytes);
      return;
    }
    case VarType::StringArray:
      WriteInt32(s, static_cast<std::int32_t>(v.asStringArray().size()));
      for (const auto& text : v.asStringArray()) WriteWideString(s, text);
      return;
    case VarType::VariantArray:
      WriteInt32(s, static_cast<std::int32_t>(v.asVariantArray().size()));
      for (const auto& item : v.asVariantArray()) WriteValue(s, item, depth + 1);
      return;
    case VarType::Unknown: break;
  }
  // VarType::Unknown breaks out of the switch to reach this throw; a tag outside the switch would
  // end here too.
  throw com::Exception("an interface cannot be sent to another process");
}

// A count that could describe at most `remaining` elements of at least `minSize` bytes.
bool ReadCount(TMemoryStream& s, std::size_t minSize, std::size_t& count) {
  std::int32_t n = 0;
  if (!ReadInt32(s, n) || n < 0) return false;
  count = static_cast<std::size_t>(n);
  // Each element needs at least minSize bytes. For example, with 10 bytes left and minSize 4, a
  // count of 2 passes and a count of 3 fails, so a forged count cannot force a huge allocation
  // before any element is read.
  return count <= s.Remaining() / minSize;
}

bool ReadValue(TMemoryStream& s, com::Variant& v, int depth) {
  std::uint8_t tag = 0;
  // The same depth limit as writing, so a body nested too deeply is refused rather than recursing
  // without bound.
  if (depth > kMaxValueDepth || !ReadByte(s, tag)) return false;
  switch (static_cast<VarType>(tag)) {
    case VarType::Empty: v = {}; return true;
    case VarType::Null: v = com::Null{}; return true;
    case VarType::Int32: {
      std::int32_t n = 0;
      if (!ReadInt32(s, n)) return false;
      v = n;
      return true;
    }
    case VarType::Bool: {
      bool b = false;
      if (!ReadBool8(s, b)) return false;
      v = b;
      return true;
    }
    case VarType::String: {
      WideString text;
      if (!ReadWideString(s, text)) return false;
      v = std::move(text);
      return true;
    }
    case VarType::ByteArray: {
      com::ByteArray a;
      std::size_t n = 0;
      if (!ReadInt32(s, a.lowerBound) || !ReadCount(s, 1, n) || !ReadBytes(s, n, a.bytes)) return false;
      v = std::move(a);
      return true;
    }
    case VarType::StringArray: {
      std::size_t n = 0;
      // Each string is counted as at least 4 bytes, which allows a tighter bound than one byte per
      // element.
      if (!ReadCount(s, 4, n)) return false;
      com::Variant::StringArray list(n);
      for (auto& text : list) {
        if (!ReadWideString(s, text)) return false;
      }
      v = std::move(list);
      return true;
    }
    case VarType::VariantArray: {
      std::size_t n = 0;
      // Each element is at least its tag byte.
      if (!ReadCount(s, 1, n)) return false;
      com::Variant::VariantArray list(n);
      for (auto& item : list) {
        if (!ReadValue(s, item, depth + 1)) return false;
      }
      v = std::move(list);
      return true;
    }
    case VarType::Unknown: break;
  }
  // Covers Unknown and any tag byte that names no VarType.
  return false;
}

}  // namespace

std::vector<std::uint8_t> EncodeFrameBody(const Frame& frame) {
  TMemoryStream s;
  WriteByte(s, static_cast<std::uint8_t>(frame.kind));
  WriteInt32(s, frame.callId);
  WriteInt32(s, frame.number);
  if (frame.kind == FrameKind::Error) {
    WriteInt32(s, frame.error);
    WriteAnsiString(s, frame.message);
  } else {
    WriteInt32(s, static_cast<std::int32_t>(frame.values.size()));
    for (const auto& v : frame.values) WriteValue(s, v, 0);
  }
  // The whole body is built before its size is checked, so a value list over 16 MiB (16 << 20
  // bytes) is refused only after it has been encoded.
  if (s.Size() > kMaxFrameBody) throw com::Exception("message too large for the manager's socket");
  return s.Bytes();
}

std::vector<std::uint8_t> EncodeFrame(const Frame& frame) {
  std::vector<std::uint8_t> body = EncodeFrameBody(frame);
  TMemoryStream s;
  // The prefix is the body size only; it does not count its own 4 bytes.
  WriteInt32(s, static_cast<std::int32_t>(body.size()));
  s.Write(body);
  return s.Bytes();
}

std::optional<Frame> DecodeFrameBody(const std::uint8_t* data, std::size_t size) {
  TMemoryStream s(std::vector<std::uint8_t>(data, data + size));
  Frame f;
  std::uint8_t kind = 0;
  // Only kinds 1 to 4 match a FrameKind, so a zero or unknown kind byte fails before any further
  // field is read.
  if (!ReadByte(s, kind) || kind < 1 || kind > 4) return std::nullopt;
  f.kind = static_cast<FrameKind>(kind);
  if (!ReadInt32(s, f.callId) || !ReadInt32(s, f.number)) return std::nullopt;
  if (f.kind == FrameKind::Error) {
    if (!ReadInt32(s, f.error) || !ReadAnsiString(s, f.message)) return std::nullopt;
  } else {
    std::size_t n = 0;
    if (!ReadCount(s, 1, n)) return std::nullopt;
    f.values.resize(n);
    for (auto& v : f.values) {
      if (!ReadValue(s, v, 0)) return std::nullopt;
    }
  }
  // Leftover bytes make the whole frame malformed, even when every value decoded.
  if (s.Remaining() != 0) return std::nullopt;
  return f;
}

}  // namespace pelmora
