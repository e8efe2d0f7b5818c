/*
 * Holds the toolbar's actions and the profile field's sub-actions as constant tables whose
 * positions are the indices callers pass. Each entry pairs a caption number and two icon names
 * with plain function pointers that call the agent. FindAction and FindSubAction check the indices
 * and return pointers into these tables.
 */
#include "toolbar/ActionList.h"

namespace pelmora {

namespace {

// String table numbers of the captions.
constexpr int kActivate = 65194, kManager = 65196, kSaveForms = 65197, kFillForm = 65198,
              kBindField = 65199, kUnbindField = 65168, kAddToProfileField = 65169,
              kClearForms = 65170, kRecord = 65171, kOptions = 65174, kAddSynonym = 65175,
              kAddValue = 65176, kAddAllValues = 65177;

// Converts the agent's WordBool to bool for the toggles and checked states below.
bool IsSet(com::WordBool value) { return static_cast<bool>(value); }

// Order matters: FindAction indexes this array directly, and the seventh entry, the menu action
// without Execute, must stay at kProfileFieldAction.
constexpr std::array<TPMAction, kActionCount> kActions{{
    {kActivate, atCheck, u"system-run", u"system-run-symbolic",
     [](IPelmoraAgent& agent) { agent.SetActive(com::WordBool::from(!IsSet(agent.GetActive()))); },
     [](IPelmoraAgent& agent) { return IsSet(agent.GetActive()); }},
    {kManager, atButton, u"x-office-address-book", u"x-office-address-book-symbolic",
     [](IPelmoraAgent& agent) { agent.ShowManager(u"", u"", u""); }, nullptr},
    {kSaveForms, atButton, u"document-save", u"document-save-symbolic",
     [](IPelmoraAgent& agent) { agent.StoreForms(); }, nullptr},
    {kFillForm, atButton, u"edit-paste", u"edit-paste-symbolic",
     [](IPelmoraAgent& agent) { agent.FillForm(); }, nullptr},
    {kBindField, atButton, u"insert-link", u"insert-link-symbolic",
     [](IPelmoraAgent& agent) { agent.BindField(); }, nullptr},
    {kUnbindField, atButton, u"list-remove", u"list-remove-symbolic",
     [](IPelmoraAgent& agent) { agent.UnbindField(); }, nullptr},
    {kAddToProfileField, atMenu, u"list-add", u"list-add-symbolic", nullptr, nullptr},
    {kClearForms, atButton, u"edit-clear", u"edit-clear-symbolic",
     [](IPelmoraAgent& agent) { agent.ClearForms(); }, nullptr},
    {kRecord, atCheck, u"media-record", u"media-record-symbolic",
     [](IPelmoraAgent& agent) {
       // Check actions toggle by reading the current state and setting its opposite; their Checked
       // function reads the same state.
       agent.SetRecording(com::WordBool::from(!IsSet(agent.GetRecording())));
     },
     [](IPelmoraAgent& agent) { return IsSet(agent.GetRecording()); }},
    {kOptions, atButton, u"preferences-system", u"preferences-system-symbolic",
     [](IPelmoraAgent& agent) { agent.ShowSettings(); }, nullptr},
}};

constexpr std::array<TPMSubAction, kSubActionCount> kSubActions{{
    {kAddSynonym, [](IPelmoraAgent& agent) { agent.AddSynonym(); }},
    {kAddValue, [](IPelmoraAgent& agent) { agent.AddValue(); }},
    {kAddAllValues, [](IPelmoraAgent& agent) { agent.AddAllValues(); }},
}};

}  // namespace

const std::array<TPMAction, kActionCount>& Actions() { return kActions; }
const std::array<TPMSubAction, kSubActionCount>& SubActions() { return kSubActions; }

const TPMAction* FindAction(std::int32_t index) {
  return index >= 0 && index < kActionCount ? &kActions[index] : nullptr;
}

const TPMSubAction* FindSubAction(std::int32_t index, std::int32_t subIndex) {
  // Sub-actions exist only under kProfileFieldAction; any other index, or a subIndex outside 0 to
  // 2, gives null.
  if (index != kProfileFieldAction || subIndex < 0 || subIndex >= kSubActionCount) return nullptr;
  return &kSubActions[subIndex];
}

}  // namespace pelmora
