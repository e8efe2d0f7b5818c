/*
 * Serves pages held in memory by address, ignoring any fragment, and converts bodies to and from
 * base64. Pages are stored in a map keyed by the address with its fragment removed, so lookups
 * strip it the same way.
 */
#include "engines/remote/PageSource.h"

#include <array>

namespace pelmora::remote {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// With no '#', find yields npos and substr keeps the whole address; "a#b" becomes "a".
std::u16string WithoutFragment(const std::u16string& url) { return url.substr(0, url.find(u'#')); }

void TPageSource::AddPage(const std::u16string& url, std::string bytes, std::string contentType) {
  // A second page for the same address replaces the first.
  pages_[WithoutFragment(url)] = TMemoryPage{std::move(bytes), std::move(contentType)};
}

std::optional<TMemoryPage> TPageSource::Find(const std::u16string& url) const {
  auto found = pages_.find(WithoutFragment(url));
  if (found == pages_.end()) return std::nullopt;
  return found->second;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Every three bytes become four characters, rounded up: four bytes reserve eight.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  // One leftover byte gives two characters plus "==", two give three plus "=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::array<int, 256> values;
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = values[static_cast<unsigned char>(c)];
    // The '=' padding and any other character outside the alphabet are skipped.
    if (value < 0) continue;  // padding and line breaks
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    // A byte is emitted once eight bits have gathered; the bits left over at the end are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace pelmora::remote
