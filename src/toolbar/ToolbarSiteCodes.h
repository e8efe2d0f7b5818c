/*
 * Gives each toolbar site a named integer constant, so code refers to the name rather than a
 * literal. The values are distinct and rise through the list. The numbering leaves gaps, such as
 * 117, 118, 122 and 128. Nothing here enforces uniqueness, so a new code must take a value not
 * already listed.
 */
#pragma once
// Site codes of the toolbar: the hook managers, the band framework and the
// toolbar form (each used once).
namespace pelmora::site {

// The hook-manager codes take 109 to 116 in one unbroken run.
inline constexpr int kHookCallNext = 109;
inline constexpr int kHookCreate = 110;
inline constexpr int kHookDestroy = 111;
inline constexpr int kHookAcquire = 112;
inline constexpr int kHookRelease = 113;
inline constexpr int kHookCountIncrease = 114;
inline constexpr int kHookEntryCreation = 115;
inline constexpr int kHookCountDecrease = 116;
inline constexpr int kActivationHook = 119;
// The band codes run from 120 to 166 with gaps.
inline constexpr int kBandFormWindowProc = 120;
inline constexpr int kBandCloseDW = 121;
inline constexpr int kBandDestruction = 123;
inline constexpr int kBandFocusReport = 124;
inline constexpr int kBandGetBandInfo = 125;
inline constexpr int kBandGetClassID = 126;
inline constexpr int kBandGetSite = 127;
inline constexpr int kBandGetWindow = 129;
inline constexpr int kBandFormCreation = 134;
inline constexpr int kBandSetSite = 137;
inline constexpr int kBandShowDW = 138;
inline constexpr int kBandUIActivateIO = 140;
inline constexpr int kBandFormConstructor = 143;
inline constexpr int kBandFormDestruction = 144;
inline constexpr int kBandMouseMove = 145;
inline constexpr int kBandHideHint = 146;
inline constexpr int kBandHintTimer = 147;
inline constexpr int kBandTrackTimer = 148;
inline constexpr int kBandGetControlHint = 149;
inline constexpr int kBandActivationMessage = 152;
inline constexpr int kBandsPostToThread = 155;
inline constexpr int kBandsNotifyActivation = 163;
inline constexpr int kBandsRegisterForm = 164;
inline constexpr int kBandsUnregisterForm = 166;
// The toolbar form's own codes sit apart from the rest, at 1711 to 1714.
inline constexpr int kToolbarActivation = 1711;
inline constexpr int kToolbarCreation = 1712;
inline constexpr int kToolbarRefresh = 1713;
inline constexpr int kToolbarDropDownClick = 1714;

}  // namespace pelmora::site
