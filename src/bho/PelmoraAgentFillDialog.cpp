// The fill chooser as the agent runs it: created on first show, shown only
// while the browser window is the active one (a show asked for meanwhile
// waits), refilled from the agent's name lists, and its events passed on to
// the helper's callbacks.
#include <vector>

#include "bho/PelmoraAgent.h"
#include "dialogs/PMDialogUnit.h"

namespace pelmora {

namespace {

// The dialog's minimum width when the banner is embedded in it (view mode 1); the height keeps the
// dialog's own minimum.
constexpr int kBannerDialogMinWidth = 476;

// Pairs each name with its marked flag, in the list's order, as the dialog's lists take them.
std::vector<TMarkedName> MarkedNames(const TNameList& list) {
  std::vector<TMarkedName> names;
  names.reserve(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) names.push_back({list[i], list.IsMarked(i)});
  return names;
}

// One group per form set, each carrying the set's name and its cards with their marks.
std::vector<TCardGroup> CardGroups(const TFormCards& sets) {
  std::vector<TCardGroup> groups;
  groups.reserve(sets.Count());
  for (std::size_t i = 0; i < sets.Count(); ++i)
    groups.push_back({sets.Get(i).Name, MarkedNames(sets.Get(i).Cards)});
  return groups;
}

}  // namespace

void TPelmoraAgent::CreateFillDialog() {
  auto dialog = std::make_unique<TPMDialog>();
  dialog->SetOwnerWindow(ownerWindow_);
  dialog->SetOnFillFormCard([this](TPMDialog&, const std::u16string& key,
                                   const std::u16string& card, bool submit, bool onlyEmpty) {
    Fire(onFillFormCard_, key, card, static_cast<std::uint8_t>(submit),
         static_cast<std::uint8_t>(onlyEmpty));
  });
  dialog->SetOnFillFromProfile([this](TPMDialog&, const std::u16string& profile, bool onlyEmpty) {
    Fire(onFillFromProfile_, profile, static_cast<std::uint8_t>(onlyEmpty));
  });
  // The four record events share one shape (key and name), so one builder turns a pointer to the
  // event member into the dialog's handler.
  auto forward = [this](TRecordNameEvent TPelmoraAgent::*handler) {
    return [this, handler](TPMDialog&, const std::u16string& key, const std::u16string& name) {
      Fire(this->*handler, key, name);
    };
  };
  dialog->SetOnSetDefaultCard(forward(&TPelmoraAgent::onSetDefaultCard_));
  dialog->SetOnDeleteRecord(forward(&TPelmoraAgent::onDeleteRecord_));
  dialog->SetOnReplayNavigation(forward(&TPelmoraAgent::onReplayNavigation_));
  dialog->SetOnSendMailCard(forward(&TPelmoraAgent::onSendMailCard_));
  dialog->SetOnSetActiveProfile([this](TPMDialog&, const std::u16string& profile) {
    Fire(onSetActiveProfile_, profile);
  });
  // A hide, whether asked for or done by the user, ends in FillDialogHidden.
  dialog->OnHide = [this](forms::TComponent&) { FillDialogHidden(); };
  fillDialog_ = std::move(dialog);
  // The minimum width is raised before the banner goes in, so the dialog keeps room for it.
  if (viewMode_ == 1) {
    fillDialog_->SetMinSize(kBannerDialogMinWidth, fillDialog_->MinHeight());
    EmbedBanner(*fillDialog_);
  }
}

// A hide never creates the dialog. A show while the browser window is inactive only leaves
// pendingShow_ for SetGUIActive.
void TPelmoraAgent::SetFillDialogVisible(bool show) {
  if (!show) {
    if (fillDialog_) fillDialog_->Hide();
    return;
  }
  if (!guiActive_) {
    pendingShow_ = true;
    return;
  }
  if (!fillDialog_) CreateFillDialog();
  fillDialog_->Show();
  // Refreshed after Show because RefreshFillDialog does nothing while the dialog is hidden.
  RefreshFillDialog();
}

// Marks the dialog as dismissed so ShowFillDialogIfAllowed will not reopen it. A hide that comes
// while the window is inactive, as in SetGUIActive (which clears guiActive_ before hiding), also
// leaves a show waiting for reactivation.
void TPelmoraAgent::FillDialogHidden() {
  dialogDismissed_ = true;
  if (!guiActive_) pendingShow_ = true;
}

void TPelmoraAgent::ShowFillDialogIfAllowed() {
  if (!dialogDismissed_) SetFillDialogVisible(true);
}

// Leaving the page ends all of the dialog's state: lists, dismissal and any waiting show.
void TPelmoraAgent::HideFillDialog() {
  SetFillDialogVisible(false);
  ClearFormSets();
  dialogDismissed_ = false;
  pendingShow_ = false;  // a show asked for on the page left behind
}

void TPelmoraAgent::RefreshFillDialog() {
  if (!FillDialogVisible()) return;
  fillDialog_->FillLists(pageKey_, CardGroups(formSets_), MarkedNames(navigationNames_),
                         MarkedNames(mailNames_), MarkedNames(profiles_));
}

bool TPelmoraAgent::FillDialogVisible() const { return fillDialog_ && fillDialog_->Visible(); }

void TPelmoraAgent::ClearFormSets() {
  formSets_.Clear();
  if (fillDialog_) fillDialog_->ClearLists();
}

void TPelmoraAgent::SetGUIActive(com::WordBool value) {
  bool active = static_cast<bool>(value);
  if (active == guiActive_) return;
  // Set before the dialog calls below because SetFillDialogVisible reads guiActive_.
  guiActive_ = active;
  if (active) {
    if (pendingShow_) {
      pendingShow_ = false;
      SetFillDialogVisible(true);
    }
    DisplayNotice();
  } else {
    SetFillDialogVisible(false);
    // false hides the notice but keeps its text and kind, so DisplayNotice shows it again on
    // reactivation.
    ClearNotice(false);
  }
}

}  // namespace pelmora
