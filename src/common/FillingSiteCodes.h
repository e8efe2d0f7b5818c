#pragma once
// Site codes of the filling engine and the page model: value setting, change
// tracking, page form items. Every code is used once in the whole system.
// Reserved here as well, for routines that cannot fail or that swallow their
// failures (creating and freeing sinks, trackers and items, disconnecting,
// the submit element, submitting, the system identity, the mouse-down):
// 1170, 1171, 1178, 1187, 1193, 1194, 1195, 1197, 1511, 1590.
namespace pelmora::site {

// Value setting and applying a stored card.
inline constexpr int kFillElement = 1189;
inline constexpr int kFillInputElement = 1208;
inline constexpr int kFillSelectElement = 1209;
inline constexpr int kFillTextAreaElement = 1210;
inline constexpr int kSetOptionSelected = 1610;
inline constexpr int kClearSelectElement = 1611;
inline constexpr int kFillFormFromCard = 1612;
inline constexpr int kFindSignInFields = 1616;
inline constexpr int kFillSignInForm = 1617;

// Change tracking of bound fields.
inline constexpr int kSinkConnect = 1192;
inline constexpr int kSelectChangeReaction = 1196;
inline constexpr int kUntrackElement = 1198;
inline constexpr int kTrackElementChange = 1199;
inline constexpr int kTextAreaChangeReaction = 1200;
inline constexpr int kInputChangeReaction = 1201;
inline constexpr int kSinkGetSinkId = 1211;

// Page form items.
inline constexpr int kFormItemClearFields = 1169;
inline constexpr int kFormItemDetachEvents = 1172;
inline constexpr int kFormItemFillFromProfile = 1173;
inline constexpr int kFormItemSubmitEvent = 1175;
inline constexpr int kFormItemSetActionUrl = 1179;
inline constexpr int kFormItemAttachForm = 1182;
inline constexpr int kFormItemFillFromStoredFields = 1589;
inline constexpr int kFormItemApplyCard = 1591;
inline constexpr int kFormItemBuildCard = 1593;

}  // namespace pelmora::site
