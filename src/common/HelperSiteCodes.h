/*
 * Each constant is the site code one routine passes to Guarded, so an error leaving that routine
 * gains "\r\n>>" and this number. An error raised under kFillFromCard and passed on through a
 * routine guarded by kDocumentComplete ends with ">>1139" and then ">>1143", innermost first.
 */
#pragma once
// Site codes of the browser helper object and its flows.
namespace pelmora::site {

// Codes follow the flows, not numeric order, so a new code must be checked against every site-code
// header of the system, since each number is used once.
inline constexpr int kHelperDestroy = 1132;
inline constexpr int kLoadProfiles = 1133;
inline constexpr int kProcessDocument = 1134;
inline constexpr int kHelperInitialize = 1136;
inline constexpr int kHelperSetSite = 1137;
inline constexpr int kStorePageForms = 1138;
inline constexpr int kFillFromCard = 1139;
inline constexpr int kFillAllFromProfile = 1140;
inline constexpr int kBeforeNavigate2 = 1142;
inline constexpr int kDocumentComplete = 1143;
inline constexpr int kNavigateComplete2 = 1144;
inline constexpr int kShowFillDialog = 1145;
inline constexpr int kBindFocusedField = 1146;
inline constexpr int kUnbindFocusedField = 1147;
inline constexpr int kRefreshState = 1149;
inline constexpr int kSetActiveProfile = 1152;
inline constexpr int kShowManagerFor = 1153;
inline constexpr int kServerQuit = 1156;
inline constexpr int kFormSubmitted = 1158;
inline constexpr int kClearPageForms = 1159;
inline constexpr int kAutoSubmit = 1161;
inline constexpr int kPageChanged = 1162;
inline constexpr int kDownloadComplete = 1163;
inline constexpr int kSaveNavigations = 1164;
inline constexpr int kLoadPageRecords = 1165;
inline constexpr int kConnected = 1167;
inline constexpr int kRefreshPageForms = 1168;
// kWindowOnLoad and the replay codes sit apart from the 1132–1168 run, and 1166 follows 1205, so
// scanning neighbours does not show which numbers are taken.
inline constexpr int kWindowOnLoad = 1205;
inline constexpr int kReplayNavigationRecord = 1166;
inline constexpr int kAutoReplayNavigation = 1202;
inline constexpr int kFindRecordedElement = 1203;
inline constexpr int kDocumentClick = 1206;
inline constexpr int kReplayNextClick = 1207;
// The field and profile codes start a separate range at 1508 and continue at 1582, next to the
// filling engine's 1589 and up.
inline constexpr int kAddFieldSynonym = 1508;
inline constexpr int kGetFocusedField = 1509;
inline constexpr int kChooseProfileField = 1510;
inline constexpr int kAutoProcess = 1582;
inline constexpr int kBuildInfoText = 1583;
inline constexpr int kAddFieldValue = 1584;
inline constexpr int kAddAllFieldValues = 1585;
inline constexpr int kApplyBestCard = 1587;
inline constexpr int kFillFromServer = 1588;

}  // namespace pelmora::site
