#include "engines/native/ControlShield.h"

#include <cstdint>

#include "platform/com/WideText.h"

namespace pelmora::native {

namespace {

constexpr char32_t kStandInBase = 0x10FF00;

// Whether the UTF-8 sequence at `i` is a C1 control (U+0080-U+009F).
bool IsC1At(std::string_view utf8, std::size_t i) {
  // C1 controls U+0080 to U+009F are encoded as C2 followed by 80 to 9F. The length check keeps a
  // trailing C2 from reading past the end.
  return static_cast<unsigned char>(utf8[i]) == 0xC2 && i + 1 < utf8.size() &&
         static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
}

bool IsReplacedControl(char32_t c) {
  return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) ||
         (c >= 0x7F && c <= 0x9F);
}

// Whether the UTF-8 text holds a control the parser would replace.
bool HoldsControls(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // Testing bytes below 0x80 is exact, because in UTF-8 such bytes are never part of a longer
    // sequence.
    if ((byte < 0x80 && IsReplacedControl(byte)) || IsC1At(utf8, i)) return true;
  }
  return false;
}

// Whether a character reference ("&#x10FF80;", "&#1113984") names a stand-in.
bool ReferencesStandIn(std::string_view utf8) {
  // Scans every "&#", decimal or hex. The trailing semicolon is not required.
  for (auto at = utf8.find("&#"); at != std::string_view::npos; at = utf8.find("&#", at + 2)) {
    std::size_t i = at + 2;
    bool hex = i < utf8.size() && (utf8[i] == 'x' || utf8[i] == 'X');
    if (hex) ++i;
    std::uint64_t value = 0;
    // Stops adding digits once the value passes U+10FFFF, which keeps long digit runs from
    // overflowing.
    for (; i < utf8.size() && value <= 0x10FFFF; ++i) {
      char c = utf8[i];
      int digit = c >= '0' && c <= '9'                            ? c - '0'
                  : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                  : -1;
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    }
    if (value >= kStandInBase && value <= kStandInBase + 0x9F) return true;
  }
  return false;
}

void AppendStandIn(std::string& out, char32_t control) {
  char32_t c = kStandInBase + control;
  out += static_cast<char>(0xF0 | (c >> 18));
  out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

TControlShield::TControlShield(std::string_view utf8) : original_(utf8) {
  // "\xF4\x8F" starts every character from U+10F000 on, the stand-ins included.
  if (!HoldsControls(utf8) || utf8.find("\xF4\x8F") != std::string_view::npos ||
      ReferencesStandIn(utf8))
    return;
  // Set only once all three reasons to leave the text alone are ruled out.
  shielded_ = true;
  markup_.reserve(utf8.size() + 64);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80 && IsReplacedControl(byte)) {
      AppendStandIn(markup_, byte);
    } else if (IsC1At(utf8, i)) {
      // Skips the C2 lead byte and uses the second byte, which equals the C1 code point, for
      // example C2 85 gives U+0085.
      AppendStandIn(markup_, static_cast<unsigned char>(utf8[++i]));
    } else {
      markup_ += utf8[i];
    }
  }
}

std::u16string TControlShield::Widen(std::string_view utf8) const {
  std::u16string text;
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) return std::u16string(utf8.begin(), utf8.end());
  text = com::ToWide(utf8);
  if (!shielded_) return text;
  // A stand-in is the surrogate pair DBFF, DF00 + control.
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDF00 &&
        text[i + 1] <= 0xDF9F) {
      // U+10FF00 is the pair DBFF, DF00. Subtracting DF00 from the low unit recovers the control,
      // for example DF85 gives U+0085.
      text[out++] = static_cast<char16_t>(text[++i] - 0xDF00);
    } else {
      text[out++] = text[i];
    }
  }
  // Compaction works in place because each pair shrinks to one unit, so `out` never passes `i`.
  text.resize(out);
  return text;
}

}  // namespace pelmora::native
