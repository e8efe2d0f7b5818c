#pragma once
// Plain value types shared by every form and control: geometry, colours,
// fonts, keys and modal results.
#include <cstdint>
#include <string>

namespace pelmora::forms {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const TRect&) const = default;
};

// How a control docks inside its parent; alNone keeps its own bounds.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Edges a control keeps its distance to when its parent resizes.
enum TAnchor : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// A colour is either an RGB value (0x00BBGGRR) or one of the desktop's named
// colours, which a presenter resolves from its theme.
using TColor = std::uint32_t;
inline constexpr TColor kSystemColor = 0xFF000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = kSystemColor | 5;
inline constexpr TColor clWindowText = kSystemColor | 8;
inline constexpr TColor clBtnFace = kSystemColor | 15;
inline constexpr TColor clHighlight = kSystemColor | 13;
inline constexpr TColor clHighlightText = kSystemColor | 14;
inline constexpr TColor clInfoText = kSystemColor | 23;
inline constexpr TColor clInfoBk = kSystemColor | 24;
inline constexpr TColor clHotLight = kSystemColor | 26;
inline constexpr TColor clDefault = kSystemColor | 0xFFFF;
// "clWindow", "clHotLight", or "#RRGGBB" for a plain colour.
std::string ColorName(TColor color);

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
using TFontStyles = std::uint8_t;

struct TFont {
  std::u16string Name;  // empty: the presenter's default face
  int Height = 0;       // negative: pixel height of the glyphs; 0: default
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  bool operator==(const TFont&) const = default;
};

// Results of a modal run and of message boxes.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
// "OK", "Cancel", ... or the number.
std::string ModalResultName(TModalResult result);

// Virtual key codes of the keys the forms react to; other keys pass as their
// character code.
using TKey = std::uint16_t;
inline constexpr TKey VK_BACK = 8;
inline constexpr TKey VK_TAB = 9;
inline constexpr TKey VK_RETURN = 13;
inline constexpr TKey VK_ESCAPE = 27;
inline constexpr TKey VK_SPACE = 32;
inline constexpr TKey VK_UP = 38;
inline constexpr TKey VK_DOWN = 40;
inline constexpr TKey VK_DELETE = 46;
inline constexpr TKey VK_APPS = 93;

enum TShift : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = std::uint8_t;

}  // namespace pelmora::forms
