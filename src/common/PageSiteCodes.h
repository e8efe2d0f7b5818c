/*
 * Named integer codes for page-model and field-description sites, one constant per site. All
 * fifteen values are distinct, so each code identifies one site. The element-description codes run
 * consecutively from 1212 to 1215, and a new code must avoid the values already taken.
 */
#pragma once
// Site codes of the page model and the field description (each used once).
namespace pelmora::site {

inline constexpr int kNormalizeUrl = 1130;
inline constexpr int kCombineUrl = 1131;
inline constexpr int kScanForms = 1154;
inline constexpr int kMarkFieldBinding = 1188;
inline constexpr int kDescribeElement = 1212;
inline constexpr int kDescribeInputElement = 1213;
inline constexpr int kDescribeSelectElement = 1214;
inline constexpr int kDescribeTextAreaElement = 1215;
inline constexpr int kGetElementAttribute = 1513;
inline constexpr int kSetElementAttribute = 1514;
inline constexpr int kStripWwwPrefix = 1515;
inline constexpr int kNormalizeText = 1520;
inline constexpr int kReadFormFields = 1613;
inline constexpr int kGetTypeAttribute = 1614;
inline constexpr int kGetSelectedOptionTexts = 1615;

}  // namespace pelmora::site
