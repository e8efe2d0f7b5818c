/*
 * Error site codes for the lexicon and transit-record routines. Each routine passes its own code
 * to Guarded, so a reported error names the routines it went through.
 */
#pragma once
// Site codes of the lexicon and the transit records.
namespace pelmora::site {

inline constexpr int kAddSubstitution = 1595;
inline constexpr int kExpandSubstitutions = 1596;
inline constexpr int kNormalizePhrase = 1597;
inline constexpr int kSetStopWords = 1601;
inline constexpr int kRenormalizeItem = 1602;
inline constexpr int kBestMatch = 1603;
inline constexpr int kFindStoredField = 1604;
inline constexpr int kFindFieldInCard = 1605;
inline constexpr int kSimilarity = 1606;
inline constexpr int kFieldScore = 1607;
inline constexpr int kFieldsAsText = 1608;
inline constexpr int kSameField = 1609;

}  // namespace pelmora::site
