/*
 * Reads and writes the JSON, hex and raw bytes that the host commands share. Input of the wrong
 * shape becomes a CommandError with status 2. A file that cannot be opened raises one without an
 * explicit status. Output goes through stdio and is flushed at once, so it stays in order with
 * other stdout writes.
 */
#include "host/JsonText.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "host/CommandRegistry.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

const Json& ObjectValue(const Json& value, const char* what) {
  if (!value.is_object())
    throw CommandError(std::string("a ") + what + " must be a JSON object", 2);
  return value;
}

Json WideToJson(const std::u16string& text) { return com::ToUtf8(text); }

std::u16string WideValue(const Json& value) { return com::ToWide(value.get<std::string>()); }

std::u16string WideMember(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? std::u16string() : WideValue(*it);
}

std::int32_t Int32Member(const Json& object, const char* key, std::int32_t fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  // Reading 64 bits first lets a value such as 3000000000 fail the range check instead of
  // wrapping. A non-numeric member makes get throw a JSON exception.
  auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw CommandError(std::string("\"") + key + "\" is out of the 32-bit range", 2);
  }
  return static_cast<std::int32_t>(value);
}

const Json& ArrayMember(const Json& object, const char* key) {
  // The array is static, so the returned reference stays valid after the call.
  static const Json kEmpty = Json::array();
  auto it = object.find(key);
  if (it == object.end()) return kEmpty;
  if (!it->is_array()) throw CommandError(std::string("\"") + key + "\" must be an array", 2);
  return *it;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // The high nibble comes first, in lowercase: byte 0xA5 gives "a5".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::vector<std::uint8_t> FromHex(const std::string& text) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw CommandError("not a hex digit in \"" + text.substr(0, 40) + "\"", 2);
  };
  // The length is checked before any digit is read, so "abc" fails as odd-length. Empty text gives
  // no bytes, and a digit error quotes at most 40 characters.
  if (text.size() % 2 != 0) throw CommandError("hex text of odd length", 2);
  std::vector<std::uint8_t> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
  }
  return bytes;
}

std::vector<std::uint8_t> ReadInput(const std::string& path) {
  // Standard input is read to end of file.
  if (path.empty() || path == "-") {
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(std::cin),
                                     std::istreambuf_iterator<char>());
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError("cannot open " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>());
}

Json ReadJsonInput(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadInput(path);
  // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing.
  Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (value.is_discarded()) throw CommandError("the input is not JSON", 2);
  return value;
}

void WriteOutput(std::span<const std::uint8_t> bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// Only JSON and com exceptions are converted; CommandError and every other exception pass through
// unchanged.
void WithInputErrors(const std::function<void()>& body) {
  try {
    body();
  } catch (const Json::exception& error) {
    throw CommandError(error.what(), 2);
  } catch (const com::Exception& error) {
    throw CommandError(error.what(), 2);
  }
}

void PrintJson(const Json& value) {
  // The output is indented by two spaces, and non-ASCII is kept as UTF-8 rather than escaped.
  std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace pelmora::host
