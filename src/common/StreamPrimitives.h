#pragma once
// The primitives every byte layout exchanged with the manager is built from.
// Integers are little-endian; strings carry a count and no terminator.
// Readers answer false on truncation and never raise; they never allocate
// more than the bytes that remain in the stream.
#include <cstdint>
#include <string>
#include <vector>

#include "common/MemoryStream.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

namespace pelmora {

using com::Variant;
using com::WideString;

void WriteInt32(TMemoryStream& stream, std::int32_t value);
bool ReadInt32(TMemoryStream& stream, std::int32_t& value);
void WriteByte(TMemoryStream& stream, std::uint8_t value);
bool ReadByte(TMemoryStream& stream, std::uint8_t& value);
void WriteBool8(TMemoryStream& stream, bool value);
bool ReadBool8(TMemoryStream& stream, bool& value);  // any non-zero byte is true
void WriteGuid(TMemoryStream& stream, const com::Guid& value);
bool ReadGuid(TMemoryStream& stream, com::Guid& value);
void WriteWideChar(TMemoryStream& stream, char16_t value);
bool ReadWideChar(TMemoryStream& stream, char16_t& value);
// Reads exactly n bytes or answers false (out then holds what arrived).
bool ReadBytes(TMemoryStream& stream, std::size_t n, std::vector<std::uint8_t>& out);

// Int32 count of UTF-16 code units, then the code units.
void WriteWideString(TMemoryStream& stream, const WideString& text);
// False when the count is missing or negative (text unchanged) or when fewer
// characters than counted remain (text holds the part that arrived).
bool ReadWideString(TMemoryStream& stream, WideString& text);
// Int32 byte count, then the bytes of 8-bit (UTF-8) text.
void WriteAnsiString(TMemoryStream& stream, const std::string& text);
bool ReadAnsiString(TMemoryStream& stream, std::string& text);

// The whole stream as a byte array variant (bounds 0..size-1); the stream's
// position ends at its end.
void StreamToVariant(TMemoryStream& stream, Variant& variant);
// Replaces the stream's contents with the bytes of an array variant, leaving
// the position after them; a variant holding no array leaves the stream as it was.
void VariantToStream(const Variant& variant, TMemoryStream& stream);
// The elements of an array variant as text; empty or null gives no elements.
void VariantToWideStrings(const Variant& variant, std::vector<WideString>& list);
// Splits at the first ch; without one, left is the whole text and right empty.
void SplitAtChar(const WideString& text, char16_t ch, WideString& left, WideString& right);

}  // namespace pelmora
