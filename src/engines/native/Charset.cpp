/*
 * Turns a page's bytes into UTF-8 for the parser. DecodePage picks the encoding from a byte order
 * mark, then the declared label, then a META prescan, then a UTF-8 validity check, and hands it to
 * DecodeAs. DecodeAs sends each encoding to one path: UTF-8 cleanup through ICU, a cached
 * 128-entry table for single-byte encodings, an ICU converter for multi-byte ones, or a fixed rule
 * for "replacement" and "x-user-defined". Names it does not know fall back to windows-1252. The
 * single-byte tables are built once per encoding and shared under a mutex.
 */
#include "engines/native/Charset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engines/native/EncodingLabels.h"
#include "engines/native/MetaPrescan.h"

namespace pelmora::native {

namespace {

// The code point that each undecodable byte or ill-formed sequence becomes on every path.
constexpr char32_t kReplacement = 0xFFFD;

// U8_NEXT moves `i` past one sequence and sets `c` negative when that sequence is ill-formed, so
// the first bad sequence ends the scan.
bool ValidUtf8(std::string_view bytes) {
  auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes.data(), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// Standard UTF-8 encoding by range, for example U+00E9 gives C3 A9. Values are written as given,
// so callers pass only code points they mean to emit.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Ill-formed sequences become U+FFFD so the parser gets clean UTF-8.
std::string CleanUtf8(std::string_view bytes) {
  // Valid input is copied unchanged. Only ill-formed input pays for the UTF-16 round trip, in
  // which ICU replaces each bad sequence with U+FFFD.
  if (ValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())))
      .toUTF8String(out);
  return out;
}

// Lets ConverterPtr close the ICU converter when it goes out of scope, including on early returns.
struct ConverterDeleter {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterDeleter>;

// Every byte that does not decode becomes one U+FFFD (some converters would
// give U+001A, their own substitute).
void ToReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                   UConverterCallbackReason reason, UErrorCode* error) {
  // Only the unassigned, illegal and irregular reasons write a replacement. The later reasons
  // (reset, close, clone) are left alone.
  if (reason > UCNV_IRREGULAR) return;
  const UChar replacement = static_cast<UChar>(kReplacement);
  *error = U_ZERO_ERROR;
  // The error is cleared first so that the write succeeds and conversion goes on after the bad
  // byte.
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

// Returns null when ICU cannot open the name. Otherwise the converter comes back with
// ToReplacement installed for decoding.
ConverterPtr OpenConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), ToReplacement, nullptr, nullptr, nullptr, &status);
  return converter;
}

std::string DecodeWithIcu(std::string_view bytes, const char* converterName) {
  auto converter = OpenConverter(converterName);
  // An unopenable converter degrades to windows-1252 rather than failing.
  if (!converter) return DecodeAs(bytes, "windows-1252");
  icu::UnicodeString text;
  // Leaves room for twice the byte count plus 16 UTF-16 units. If the output overflows this
  // buffer, or conversion fails, the status is a failure.
  std::int32_t capacity = static_cast<std::int32_t>(bytes.size()) * 2 + 16;
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t length =
      ucnv_toUChars(converter.get(), text.getBuffer(capacity), capacity, bytes.data(),
                    static_cast<std::int32_t>(bytes.size()), &status);
  // On failure the buffer is released with length 0, so the result is an empty string rather than
  // partial output.
  text.releaseBuffer(U_SUCCESS(status) ? length : 0);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// ISO-8859-16 is missing from ICU's converters; its upper half.
constexpr std::array<char16_t, 96> kIso8859_16High = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF};

using THighHalf = std::array<char32_t, 128>;

// What bytes 0x80 to 0xFF of a single-byte encoding stand for. Bytes 0x80 to
// 0x9F that the encoding leaves unassigned are the C1 controls (as they are
// in every ISO-8859 encoding); other unassigned bytes, and those the
// converter maps into the private use area, are U+FFFD.
THighHalf BuildHighHalf(const std::string& encoding) {
  // Entries start at zero and every one of the 128 is set below.
  THighHalf high{};
  // Bytes 0x80 to 0x9F default to the C1 control of the same value. For example, byte 0x81 stays
  // U+0081 when the converter leaves it unassigned.
  for (unsigned byte = 0x80; byte <= 0x9F; ++byte) high[byte - 0x80] = byte;
  // This encoding is served from the table above, with no converter involved.
  if (encoding == "iso-8859-16") {
    for (unsigned byte = 0xA0; byte <= 0xFF; ++byte)
      high[byte - 0x80] = kIso8859_16High[byte - 0xA0];
    return high;
  }
  // The -i variant uses the same converter as plain iso-8859-8. A null converter gives length 0
  // for every byte, so the defaults and U+FFFD remain.
  auto converter = OpenConverter(encoding == "iso-8859-8-i" ? "iso-8859-8" : encoding.c_str());
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = converter ? ucnv_toUChars(converter.get(), out, 4, &in, 1, &status) : 0;
    // A byte counts as mapped only when it yields exactly one unit that is neither U+FFFD, the
    // converter substitute U+001A, nor in the private use range E000 to F8FF.
    bool mapped = U_SUCCESS(status) && length == 1 && out[0] != kReplacement && out[0] != 0x1A &&
                  !(out[0] >= 0xE000 && out[0] <= 0xF8FF);
    if (mapped)
      high[byte - 0x80] = out[0];
    else if (byte >= 0xA0)
      high[byte - 0x80] = kReplacement;
  }
  // KOI8-U as browsers read it also has the two Belarusian letters of KOI8-RU.
  if (encoding == "koi8-u") {
    // Overrides whatever the converter gave for these two bytes.
    high[0xAE - 0x80] = 0x045E;
    high[0xBE - 0x80] = 0x040E;
  }
  return high;
}

// Returns a table only for the names in the set, and null for all other names.
const THighHalf* SingleByteTable(const std::string& encoding) {
  static const std::set<std::string> singleByte = {
      "ibm866",       "iso-8859-2",   "iso-8859-3",    "iso-8859-4",   "iso-8859-5",
      "iso-8859-6",   "iso-8859-7",   "iso-8859-8",    "iso-8859-8-i", "iso-8859-10",
      "iso-8859-13",  "iso-8859-14",  "iso-8859-15",   "iso-8859-16",  "koi8-r",
      "koi8-u",       "macintosh",    "windows-874",   "windows-1250", "windows-1251",
      "windows-1252", "windows-1253", "windows-1254",  "windows-1255", "windows-1256",
      "windows-1257", "windows-1258", "x-mac-cyrillic"};
  // Membership is checked before locking, because the set is constant after initialisation.
  if (!singleByte.contains(encoding)) return nullptr;
  // The mutex guards lazy filling of the shared map when several threads decode at once.
  static std::mutex mutex;
  static std::map<std::string, THighHalf> tables;
  std::lock_guard lock(mutex);
  auto it = tables.find(encoding);
  // Each encoding's table is built once, on first use.
  if (it == tables.end()) it = tables.emplace(encoding, BuildHighHalf(encoding)).first;
  // Safe to return because std::map never moves its nodes, so the pointer stays valid for the
  // program's life.
  return &it->second;
}

std::string DecodeSingleByte(std::string_view bytes, const THighHalf& high) {
  std::string out;
  // Reserves a quarter extra, since each high byte grows to two or three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      AppendUtf8(out, high[byte - 0x80]);
  }
  return out;
}

// ICU's converter for each multi-byte encoding of the standard.
const char* MultiByteConverter(const std::string& encoding) {
  // Maps the standard's name to an ICU converter name. Some map to a superset: gbk to gb18030,
  // shift_jis to windows-31j, euc-kr to windows-949.
  static const std::map<std::string, const char*> converters = {
      {"gbk", "gb18030"},        {"gb18030", "gb18030"},         {"big5", "big5-hkscs"},
      {"euc-jp", "euc-jp"},      {"iso-2022-jp", "ISO-2022-JP"}, {"shift_jis", "windows-31j"},
      {"euc-kr", "windows-949"}, {"utf-16le", "UTF-16LE"},       {"utf-16be", "UTF-16BE"}};
  auto it = converters.find(encoding);
  return it == converters.end() ? nullptr : it->second;
}

}  // namespace

std::string DecodeAs(std::string_view bytes, const std::string& encoding) {
  // The order matters: UTF-8, then the single-byte set, then the multi-byte map, then the two
  // special names.
  if (encoding == "utf-8") return CleanUtf8(bytes);
  if (const THighHalf* high = SingleByteTable(encoding)) return DecodeSingleByte(bytes, *high);
  if (const char* converter = MultiByteConverter(encoding)) return DecodeWithIcu(bytes, converter);
  // Empty input stays empty. Any other input becomes one fixed three-byte sequence, whatever its
  // length.
  if (encoding == "replacement") return bytes.empty() ? "" : "\xEF\xBF\xBD";
  if (encoding == "x-user-defined") {
    std::string out;
    for (char c : bytes) {
      auto byte = static_cast<unsigned char>(c);
      // ASCII passes through, and each high byte maps to U+F780 plus its offset. For example, 0x80
      // gives U+F780 and 0xFF gives U+F7FF.
      AppendUtf8(out, byte < 0x80 ? byte : 0xF780 + byte - 0x80);
    }
    return out;
  }
  // Unknown names recurse once into windows-1252, which is in the single-byte set, so the
  // recursion ends there.
  return DecodeAs(bytes, "windows-1252");
}

TDecodedPage DecodePage(std::string_view bytes, std::string_view declaredCharset) {
  // A byte order mark wins over any declared charset, and its bytes are dropped from the text.
  if (bytes.starts_with("\xEF\xBB\xBF")) return {CleanUtf8(bytes.substr(3)), "utf-8"};
  if (bytes.starts_with("\xFF\xFE")) return {DecodeAs(bytes.substr(2), "utf-16le"), "utf-16le"};
  if (bytes.starts_with("\xFE\xFF")) return {DecodeAs(bytes.substr(2), "utf-16be"), "utf-16be"};
  // A label the Encoding Standard does not know gives nothing, so the META prescan gets its turn.
  std::optional<std::string> encoding = EncodingForLabel(declaredCharset);
  if (!encoding) encoding = PrescanMetaEncoding(bytes);
  // With no declaration at all, the choice hangs on whether the whole page is valid UTF-8.
  if (!encoding) encoding = ValidUtf8(bytes) ? "utf-8" : "windows-1252";
  return {DecodeAs(bytes, *encoding), *encoding};
}

}  // namespace pelmora::native
