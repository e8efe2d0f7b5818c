/*
 * Turns colours and modal results into readable names.
 */
#include "platform/forms/Types.h"

#include <cstdio>

namespace pelmora::forms {

std::string ColorName(TColor color) {
  switch (color) {
    case clWindow:
      return "clWindow";
    case clWindowText:
      return "clWindowText";
    case clBtnFace:
      return "clBtnFace";
    case clHighlight:
      return "clHighlight";
    case clHighlightText:
      return "clHighlightText";
    case clInfoText:
      return "clInfoText";
    case clInfoBk:
      return "clInfoBk";
    case clHotLight:
      return "clHotLight";
    case clDefault:
      return "clDefault";
    default:
      break;
  }
  // Plain colours are stored as 0x00BBGGRR, so the low byte prints first as red: 0x00336699 gives
  // "#996633". A system colour without a name keeps only its low three bytes.
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return text;
}

std::string ModalResultName(TModalResult result) {
  static const char* const kNames[] = {"None",  "OK",     "Cancel", "Abort",
                                       "Retry", "Ignore", "Yes",    "No"};
  // Indices match the mr constants 0 to 7; anything else, such as -1 or 8, prints as its number.
  if (result >= 0 && result < static_cast<int>(std::size(kNames))) return kNames[result];
  return std::to_string(result);
}

}  // namespace pelmora::forms
