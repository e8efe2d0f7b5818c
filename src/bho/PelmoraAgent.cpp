/*
 * Implements the agent's interface operations; most of them read or write settings_ and the
 * recorder, or pass a command on to the helper through Fire. Fire counts running callbacks in
 * firing_. While that count is above zero, FreeDialogs only parks dialogs, and FiringEnded hands
 * the parked ones to a posted task once the count drops to zero. The manager's events arrive
 * through lambdas set on serverEvents_, which the destructor unsets after disconnecting.
 */
#include "bho/PelmoraAgent.h"

#include "bho/TextNormalization.h"
#include "common/AgentSiteCodes.h"
#include "common/ErrorReport.h"
#include "common/ModuleStrings.h"
#include "common/PMAgentUtils.h"
#include "dialogs/PMDialogUnit.h"
#include "dialogs/PMMessageDialogUnit.h"
#include "platform/win/MessageLoop.h"

namespace pelmora {

using com::WordBool;

TPelmoraAgent::TPelmoraAgent() : serverEvents_(com::MakeObject<TPelmoraLibIPlmServerEvents>()) {
  // captions_ holds the untranslated captions in kActionCaptionIds order; Translate looks texts up
  // by that index.
  for (int id : kActionCaptionIds) captions_.Add(LoadResString(id));
  serverEvents_->OnQuit = [this] { ServerQuit(); };
  serverEvents_->OnLogin = [this](bool loggedIn) { ServerLogin(loggedIn); };
  serverEvents_->OnLexiconChange = [this] { LexiconChanged(); };
  serverEvents_->OnLanguageChange = [this] { ReloadCaptions(); };
}

TPelmoraAgent::~TPelmoraAgent() {
  Disconnect();
  // The sink is reference counted and may be held past the agent, so its lambdas, which capture
  // this, are emptied after Disconnect unadvises it.
  serverEvents_->OnQuit = nullptr;
  serverEvents_->OnLogin = nullptr;
  serverEvents_->OnLexiconChange = nullptr;
  serverEvents_->OnLanguageChange = nullptr;
  ClearCallbacks();
  FreeDialogs();
}

void TPelmoraAgent::SetOwnerWindow(win::HWND window) {
  ownerWindow_ = window;
  if (fillDialog_) fillDialog_->SetOwnerWindow(window);
  if (messageDialog_) messageDialog_->SetOwnerWindow(window);
}

void TPelmoraAgent::FreeDialogs() {
  // With no callback running, the dialogs go at once; otherwise one may be the dialog whose
  // handler is still on the stack, so both are hidden and parked in retiredDialogs_.
  if (firing_ == 0) {
    fillDialog_.reset();
    messageDialog_.reset();
    return;
  }
  if (fillDialog_) {
    fillDialog_->Hide();
    retiredDialogs_.push_back(std::move(fillDialog_));
  }
  if (messageDialog_) {
    messageDialog_->Hide();
    retiredDialogs_.push_back(std::move(messageDialog_));
  }
}

void TPelmoraAgent::FiringEnded() {
  // The decrement always happens; only the end of the outermost callback, with dialogs parked,
  // goes on.
  if (--firing_ > 0 || retiredDialogs_.empty()) return;
  // The dialog whose event fired the callback is still handling it: it is
  // freed by a later task of the window's loop (or with the agent).
  win::TMessageLoop* loop = win::TMessageLoop::Current();
  // Without a loop the dialogs stay parked, to be freed by a later FiringEnded or with the agent.
  if (!loop) return;
  auto retired = std::make_shared<std::vector<std::unique_ptr<forms::TForm>>>(
      std::move(retiredDialogs_));
  retiredDialogs_.clear();
  // The empty task exists only to hold retired; the dialogs are freed when the loop lets the task
  // go.
  loop->Post([retired] {});
}

void TPelmoraAgent::ClearCallbacks() {
  onFillFormCard_ = nullptr;
  onFillFromProfile_ = nullptr;
  onSetDefaultCard_ = nullptr;
  onSetActiveProfile_ = nullptr;
  onDeleteRecord_ = nullptr;
  onReplayNavigation_ = nullptr;
  onSendMailCard_ = nullptr;
  onStoreForms_ = nullptr;
  onBindField_ = nullptr;
  onUnbindField_ = nullptr;
  onClearForms_ = nullptr;
  onAddSynonym_ = nullptr;
  onAddValue_ = nullptr;
  onAddAllValues_ = nullptr;
  onFillForm_ = nullptr;
  onShowManager_ = nullptr;
  onServerQuit_ = nullptr;
  onConnected_ = nullptr;
  onPageChanged_ = nullptr;
  onRecordingFinished_ = nullptr;
  onOpenLink_ = nullptr;
  onNoticeResult_ = nullptr;
}

// --- the interface's operations ---------------------------------------------

void TPelmoraAgent::MergeFormCardNames(const com::Variant& names, const com::WideString& defaultSet,
                                       const com::WideString& defaultCard) {
  // Qualified so that the free function of the same name is called, not this member again.
  pelmora::MergeFormCardNames(formSets_, names, defaultSet, defaultCard);
}

void TPelmoraAgent::SetProfileNames(const com::Variant& names,
                                    const com::WideString& activeProfile) {
  LoadProfileNames(profiles_, names, activeProfile);
}

// Each of these commands only fires the helper's callback; an unset one does nothing.
void TPelmoraAgent::StoreForms() { Notify(onStoreForms_); }
void TPelmoraAgent::BindField() { Notify(onBindField_); }
void TPelmoraAgent::UnbindField() { Notify(onUnbindField_); }
void TPelmoraAgent::ClearForms() { Notify(onClearForms_); }
void TPelmoraAgent::AddSynonym() { Notify(onAddSynonym_); }
void TPelmoraAgent::AddValue() { Notify(onAddValue_); }
void TPelmoraAgent::AddAllValues() { Notify(onAddAllValues_); }
void TPelmoraAgent::FillForm() { Notify(onFillForm_); }

void TPelmoraAgent::ShowManager(const com::WideString& text, const com::WideString& key,
                                const com::WideString& name) {
  Fire(onShowManager_, text, key, name);
}

WordBool TPelmoraAgent::GetActive() { return WordBool::from(active_); }

WordBool TPelmoraAgent::SetActive(WordBool value) {
  active_ = static_cast<bool>(value);
  return WordBool::from(active_);
}

WordBool TPelmoraAgent::GetAutoFillExisting() {
  return Guarded(site::kAgentGetAutoFillExisting,
                 [&] { return WordBool::from(settings_[siAutoFill] != 0); });
}

void TPelmoraAgent::SetAutoFillExisting(WordBool value) {
  Guarded(site::kAgentSetAutoFillExisting, [&] { settings_[siAutoFill] = value ? 1 : 0; });
}

WordBool TPelmoraAgent::GetAutoSubmitExisting() {
  return Guarded(site::kAgentGetAutoSubmitExisting,
                 [&] { return WordBool::from(settings_[siAutoSubmit] != 0); });
}

void TPelmoraAgent::SetAutoSubmitExisting(WordBool value) {
  Guarded(site::kAgentSetAutoSubmitExisting, [&] { settings_[siAutoSubmit] = value ? 1 : 0; });
}

void TPelmoraAgent::SetLoggedIn(WordBool value) {
  if (value) {
    PromptLogin();
  } else {
    RequestLogout();
  }
}

WideString TPelmoraAgent::ActiveProfile() {
  return Guarded(site::kAgentActiveProfile, [&] { return profiles_.FirstMarked(); });
}

WordBool TPelmoraAgent::GetRecording() { return WordBool::from(recorder_.IsRecording()); }

void TPelmoraAgent::SetRecording(WordBool value) {
  bool record = static_cast<bool>(value);
  // Setting the current state again does nothing, so OnRecordingFinished is never fired twice for
  // one recording.
  if (record == recorder_.IsRecording()) return;
  if (record) {
    // Record clears the steps and, from Play, throws ERecorderException through Clear.
    recorder_.Record();
    return;
  }
  // Stop must come before SaveToVariant, which allows only Stop mode.
  recorder_.Stop();
  Fire(onRecordingFinished_, recorder_.GetStartUrl(), recorder_.SaveToVariant());
}

WordBool TPelmoraAgent::GetGUIActive() { return WordBool::from(guiActive_); }

WideString TPelmoraAgent::Translate(const WideString& text) {
  // captions_ and translatedCaptions_ match by index: with captions ["Fill", "Store"] and
  // translations ["Remplir", "Enregistrer"], "Store" gives "Enregistrer". Until every caption has
  // a translation, and for unknown text, the text comes back unchanged.
  if (translatedCaptions_.Count() < captions_.Count()) return text;
  auto index = captions_.IndexOf(text);
  return index < 0 ? text : translatedCaptions_[static_cast<std::size_t>(index)];
}

// --- page and settings --------------------------------------------------------

void TPelmoraAgent::SetPageUrl(const std::u16string& url) {
  // The same URL again keeps the name lists and fires nothing.
  if (url == pageUrl_) return;
  pageUrl_ = url;
  pageKey_ = bho::StripWwwPrefix(url);
  // The navigation and mail names belonged to the page left behind; they stay empty until
  // SetNavigationNames and SetMailNames load the new page's lists.
  navigationNames_.Clear();
  mailNames_.Clear();
  Notify(onPageChanged_);
}

// While recording, automatic fill, submit and fill of new forms are off, and confirmation is
// always on, whatever the settings hold.
bool TPelmoraAgent::AutoFillEnabled() const {
  return settings_[siAutoFill] != 0 && !recorder_.IsRecording();
}
bool TPelmoraAgent::AutoSubmitEnabled() const {
  return settings_[siAutoSubmit] != 0 && !recorder_.IsRecording();
}
bool TPelmoraAgent::AskConfirmEnabled() const {
  return settings_[siAskConfirm] != 0 || recorder_.IsRecording();
}
bool TPelmoraAgent::AutoShowEnabled() const { return settings_[siAutoShow] != 0; }
bool TPelmoraAgent::AutoFillNewEnabled() const {
  return settings_[siAutoFillNew] != 0 && !recorder_.IsRecording();
}
bool TPelmoraAgent::AutoBindEnabled() { return settings_[siAutoBind] != 0; }
std::uint8_t TPelmoraAgent::OnSubmitAction() const { return settings_[siOnSubmitAction]; }

// --- name lists -----------------------------------------------------------------

void TPelmoraAgent::SetNavigationNames(const com::Variant& names,
                                       const std::u16string& defaultName) {
  LoadNameList(navigationNames_, names, defaultName);
}

void TPelmoraAgent::SetMailNames(const com::Variant& names, const std::u16string& defaultName) {
  LoadNameList(mailNames_, names, defaultName);
}

}  // namespace pelmora
