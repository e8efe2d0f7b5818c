/*
 * Encodes integers, booleans, GUIDs and counted strings in little-endian form on a TMemoryStream,
 * and converts between a stream and a byte-array variant. Writers append at the stream's position.
 * Readers answer false when the bytes run out, and they size their output to what remains, so a
 * corrupt count cannot force a large allocation. Wide and 8-bit strings share one counted reader,
 * which copies code units in place on little-endian hosts and builds them byte by byte elsewhere.
 * The variant conversions run under Guarded with their own site codes.
 */
#include "common/StreamPrimitives.h"

#include <array>
#include <bit>
#include <cstring>

#include "common/ErrorReport.h"
#include "common/SiteCodes.h"

namespace pelmora {

namespace {

// Emits the lowest byte first whatever the host's byte order, so 0x01020304 becomes 04 03 02 01.
// Widening to uint64 keeps every shift defined, since the largest shift is 56 bits.
template <class T>
void WriteLittleEndian(TMemoryStream& stream, T value) {
  std::array<std::uint8_t, sizeof(T)> bytes;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  }
  stream.Write(bytes);
}

// The value is assigned only after all sizeof(T) bytes have arrived; on a short read it keeps what
// it held.
template <class T>
bool ReadLittleEndian(TMemoryStream& stream, T& value) {
  std::array<std::uint8_t, sizeof(T)> bytes;
  if (stream.Read(bytes) != sizeof(T)) return false;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{bytes[i]} << (8 * i);
  value = static_cast<T>(v);
  return true;
}

// Reads an Int32 count, then that many units of `width` bytes into `text`,
// sized once to what can actually arrive. A missing or negative count leaves
// `text` unchanged; a short body leaves the part that arrived.
template <class Text>
bool ReadCountedText(TMemoryStream& stream, Text& text, std::size_t width) {
  std::int32_t count = 0;
  if (!ReadInt32(stream, count) || count < 0) return false;
  std::size_t wanted = static_cast<std::size_t>(count);
  // The available units bound the resize. A count of 2147483647 with 10 bytes left and width 2
  // gives n = 5, not a 4 GB buffer.
  std::size_t available = stream.Remaining() / width;
  std::size_t n = std::min(wanted, available);
  text.resize(n);
  if constexpr (std::endian::native == std::endian::little) {
    // The code units are little-endian in memory too: read them in place.
    stream.Read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), n * width));
  } else {
    std::vector<std::uint8_t> raw(n * width);
    stream.Read(raw);
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t unit = 0;
      for (std::size_t b = 0; b < width; ++b) unit |= std::uint32_t{raw[i * width + b]} << (8 * b);
      text[i] = static_cast<typename Text::value_type>(unit);
    }
  }
  if (n < wanted) {
    stream.SetPosition(stream.Size());  // a torn trailing byte is consumed too
    return false;
  }
  return true;
}

}  // namespace

// Signed values travel as their two's-complement bit pattern, so -1 is written as FF FF FF FF and
// read back as -1.
void WriteInt32(TMemoryStream& stream, std::int32_t value) { WriteLittleEndian(stream, static_cast<std::uint32_t>(value)); }
bool ReadInt32(TMemoryStream& stream, std::int32_t& value) {
  std::uint32_t v = 0;
  if (!ReadLittleEndian(stream, v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}
void WriteByte(TMemoryStream& stream, std::uint8_t value) { WriteLittleEndian(stream, value); }
bool ReadByte(TMemoryStream& stream, std::uint8_t& value) { return ReadLittleEndian(stream, value); }
void WriteBool8(TMemoryStream& stream, bool value) { WriteByte(stream, value ? 1 : 0); }
bool ReadBool8(TMemoryStream& stream, bool& value) {
  std::uint8_t b = 0;
  if (!ReadByte(stream, b)) return false;
  value = b != 0;
  return true;
}
void WriteWideChar(TMemoryStream& stream, char16_t value) { WriteLittleEndian(stream, static_cast<std::uint16_t>(value)); }
bool ReadWideChar(TMemoryStream& stream, char16_t& value) {
  std::uint16_t v = 0;
  if (!ReadLittleEndian(stream, v)) return false;
  value = static_cast<char16_t>(v);
  return true;
}

// Writes the three integer parts little-endian, then data4 byte for byte as it is stored.
void WriteGuid(TMemoryStream& stream, const com::Guid& value) {
  WriteLittleEndian(stream, value.data1);
  WriteLittleEndian(stream, value.data2);
  WriteLittleEndian(stream, value.data3);
  stream.Write(value.data4);
}

bool ReadGuid(TMemoryStream& stream, com::Guid& value) {
  // Reads into a temporary so that value changes only when the whole GUID has arrived.
  com::Guid g;
  if (!ReadLittleEndian(stream, g.data1) || !ReadLittleEndian(stream, g.data2) ||
      !ReadLittleEndian(stream, g.data3) || stream.Read(g.data4) != g.data4.size()) {
    return false;
  }
  value = g;
  return true;
}

bool ReadBytes(TMemoryStream& stream, std::size_t n, std::vector<std::uint8_t>& out) {
  // Never grows out beyond the bytes that remain, so asking for 100 with 3 left reads 3 and
  // answers false.
  out.resize(std::min(n, stream.Remaining()));
  stream.Read(out);
  return out.size() == n;
}

void WriteWideString(TMemoryStream& stream, const WideString& text) {
  // The count is in UTF-16 code units, not bytes and not characters; a surrogate pair counts as 2.
  WriteInt32(stream, static_cast<std::int32_t>(text.size()));
  if constexpr (std::endian::native == std::endian::little) {
    stream.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size() * 2));
  } else {
    std::vector<std::uint8_t> raw(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
      raw[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
      raw[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    stream.Write(raw);
  }
}

bool ReadWideString(TMemoryStream& stream, WideString& text) {
  return ReadCountedText(stream, text, 2);
}

void WriteAnsiString(TMemoryStream& stream, const std::string& text) {
  // The count here is in bytes.
  WriteInt32(stream, static_cast<std::int32_t>(text.size()));
  stream.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool ReadAnsiString(TMemoryStream& stream, std::string& text) {
  return ReadCountedText(stream, text, 1);
}

void StreamToVariant(TMemoryStream& stream, Variant& variant) {
  Guarded(site::kStreamToVariant, [&] {
    com::ByteArray array;
    array.lowerBound = 0;
    // Copies the whole stream from position 0, whatever the position was on entry.
    array.bytes.resize(stream.Size());
    stream.SetPosition(0);
    stream.Read(array.bytes);
    variant = Variant(std::move(array));
  });
}

void VariantToStream(const Variant& variant, TMemoryStream& stream) {
  Guarded(site::kVariantToStream, [&] {
    // A variant that holds no array returns without touching the stream.
    if (!variant.isArray()) return;
    if (variant.type() == com::VarType::ByteArray) {
      stream.Clear();
      stream.Write(variant.asByteArray().bytes);
      return;
    }
    // Arrays of other element types carry one byte per element; an array
    // that holds no bytes fails before the stream is touched.
    std::vector<std::uint8_t> bytes;
    // Each element goes through asInt32 and keeps only its low byte, so 300 (0x12C) is stored as
    // 44 (0x2C).
    for (const auto& v : variant.asVariantArray()) bytes.push_back(static_cast<std::uint8_t>(v.asInt32()));
    stream.Clear();
    stream.Write(bytes);
  });
}

void VariantToWideStrings(const Variant& variant, std::vector<WideString>& list) {
  list.clear();
  // Empty or null yields an empty list without calling arrayToStrings.
  if (variant.isEmptyOrNull()) return;
  list = variant.arrayToStrings();
}

void SplitAtChar(const WideString& text, char16_t ch, WideString& left, WideString& right) {
  // Splits at the first occurrence only: "a=b=c" at '=' gives "a" and "b=c".
  auto at = text.find(ch);
  if (at == WideString::npos) {
    left = text;
    right.clear();
  } else {
    left = text.substr(0, at);
    right = text.substr(at + 1);
  }
}

}  // namespace pelmora
