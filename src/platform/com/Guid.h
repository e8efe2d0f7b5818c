/*
 * Holds a GUID as 32-, 16- and 16-bit fields plus eight bytes, compared and ordered field by field
 * through the defaulted three-way comparison. Parsing is constexpr so that literal can check GUIDs
 * written into the program while it compiles; the text's bytes fill the fields most significant
 * first. IID and CLSID are the same type, and the std::hash specialisation lets a Guid key
 * unordered containers.
 */
#pragma once
// Globally unique identifiers in the braced, upper-case registry form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::com {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // Accepts the braced form and the bare 36-character form, any letter case.
  static constexpr std::optional<Guid> parse(std::string_view text);
  // For GUIDs compiled into the program: the text must be well formed.
  static consteval Guid literal(const char* text);
  // A new random (version 4) GUID.
  static Guid generate();

  std::string toString() const;  // braced, upper case
  constexpr bool isNull() const { return *this == Guid{}; }
  constexpr auto operator<=>(const Guid&) const = default;
};

using IID = Guid;
using CLSID = Guid;

namespace detail {
// Answers 0 to 15 for a digit and -1 for any other character, which parse treats as malformed
// input.
constexpr int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
  // A 38-character input must be braced; stripping the braces leaves the 36-character form checked
  // below.
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t byte = 0;
  for (std::size_t i = 0; i < 36;) {
    // Hyphens sit at offsets 8, 13, 18 and 23, and every other pair of characters is one byte, so
    // the 32 digits fill exactly the 16 bytes.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int hi = detail::hexValue(text[i]);
    int lo = detail::hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  Guid g;
  g.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
            (std::uint32_t{bytes[2]} << 8) | bytes[3];
  g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (std::size_t i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
  return g;
}

consteval Guid Guid::literal(const char* text) {
  // The length is counted by hand because the text arrives as a plain pointer and must be measured
  // inside a constant expression.
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  auto parsed = parse(std::string_view(text, n));
  if (!parsed) throw "malformed GUID literal";  // a compile-time error
  return *parsed;
}

}  // namespace pelmora::com

template <>
struct std::hash<pelmora::com::Guid> {
  std::size_t operator()(const pelmora::com::Guid& g) const noexcept {
    // Places data2 and data3 in the upper bits beside data1, then folds in the eight data4 bytes
    // one at a time with multiplier 131.
    std::size_t h = g.data1 ^ (std::size_t{g.data2} << 32) ^ (std::size_t{g.data3} << 48);
    for (auto b : g.data4) h = h * 131 + b;
    return h;
  }
};
