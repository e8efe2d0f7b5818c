/*
 * Records what a control draws as texts instead of pixels. TextOut keeps each text with the
 * current font's style and colour, Draw keeps a placeholder naming the picture and its size, and
 * FillRect draws nothing. TextExtent measures with fixed character and line sizes, Describe joins
 * the recorded texts into one line, and Quote writes a text with the escapes the script reader
 * reads back.
 */
#include "presenters/scripted/TextCanvas.h"

#include <algorithm>

#include "platform/com/WideText.h"

namespace pelmora::scripted {

using namespace forms;

void TTextCanvas::FillRect(const TRect&) {}

void TTextCanvas::TextOut(int x, int y, const std::u16string& text) {
  texts_.push_back({x, y, text, Font.Style, Font.Color});
}

void TTextCanvas::Draw(int x, int y, const TBitmap& picture) {
  std::string name = picture.Name.empty() ? "picture" : picture.Name;
  texts_.push_back({x, y,
                    u"<" + com::ToWide(name) + u" " + com::ToWide(std::to_string(picture.Width)) +
                        u"x" + com::ToWide(std::to_string(picture.Height)) + u">",
                    0, clWindowText});
}

// Counts lines and the longest line's characters, ignoring carriage returns; "ab\ncde" gives 3 *
// kCharWidth by 2 line heights. A negative font height is used as its absolute value and zero
// falls back to kLineHeight.
TPoint TTextCanvas::TextExtent(const std::u16string& text) {
  int lines = 1;
  int longest = 0;
  int current = 0;
  for (char16_t c : text) {
    if (c == u'\n') {
      ++lines;
      current = 0;
    } else if (c != u'\r') {
      longest = std::max(longest, ++current);
    }
  }
  int lineHeight = Font.Height < 0 ? -Font.Height : (Font.Height ? Font.Height : kLineHeight);
  return {longest * kCharWidth, lines * lineHeight};
}

// Joins the texts with " + " and names a colour only when it differs from plainColor; underline is
// not reported.
std::string TTextCanvas::Describe(TColor plainColor) const {
  std::string line;
  for (const TDrawnText& drawn : texts_) {
    if (!line.empty()) line += " + ";
    line += Quote(drawn.Text);
    if (drawn.Style & fsBold) line += " bold";
    if (drawn.Style & fsItalic) line += " italic";
    if (drawn.Color != plainColor) line += " " + ColorName(drawn.Color);
  }
  return line;
}

// Works on UTF-8 bytes, so non-ASCII characters pass through unchanged.
std::string Quote(const std::u16string& text) {
  std::string quoted = "\"";
  for (char c : com::ToUtf8(text)) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace pelmora::scripted
