#pragma once
// A canvas that writes down what is drawn on it instead of drawing: each
// text with its position, weight and colour. Text metrics are fixed (7
// pixels a character, the font's height or 13 pixels a line) so that
// layouts measured against it are the same on every machine.
#include <string>
#include <vector>

#include "platform/forms/Canvas.h"

namespace pelmora::scripted {

struct TDrawnText {
  int X = 0;
  int Y = 0;
  std::u16string Text;
  forms::TFontStyles Style = 0;
  forms::TColor Color = forms::clWindowText;
};

class TTextCanvas : public forms::TCanvas {
 public:
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 13;

  void FillRect(const forms::TRect& rect) override;
  void TextOut(int x, int y, const std::u16string& text) override;
  void Draw(int x, int y, const forms::TBitmap& picture) override;
  forms::TPoint TextExtent(const std::u16string& text) override;

  const std::vector<TDrawnText>& Texts() const { return texts_; }
  // The drawn texts in one line: "text" in quotes, then bold/italic and a
  // colour other than `plainColor`; several runs joined by " + ".
  std::string Describe(forms::TColor plainColor) const;

 private:
  std::vector<TDrawnText> texts_;
};

// Text in double quotes with \", \\, \r, \n and \t escaped.
std::string Quote(const std::u16string& text);

}  // namespace pelmora::scripted
