#include "bho/PelmoraAgent.h"

#include "bho/TextNormalization.h"
#include "common/AgentSiteCodes.h"
#include "common/ErrorReport.h"
#include "common/ModuleStrings.h"
#include "common/PMAgentUtils.h"
#include "dialogs/PMDialogUnit.h"
#include "dialogs/PMMessageDialogUnit.h"

namespace pelmora {

using com::WordBool;

namespace {

void Fire(TPelmoraAgent& agent, const TAgentNotifyEvent& handler) {
  if (handler) handler(agent);
}

}  // namespace

TPelmoraAgent::TPelmoraAgent() : serverEvents_(com::MakeObject<TPelmoraLibIPlmServerEvents>()) {
  for (int id : kActionCaptionIds) captions_.Add(LoadResString(id));
  serverEvents_->OnQuit = [this] { ServerQuit(); };
  serverEvents_->OnLogin = [this](bool loggedIn) { ServerLogin(loggedIn); };
  serverEvents_->OnLexiconChange = [this] { LexiconChanged(); };
  serverEvents_->OnLanguageChange = [this] { ReloadCaptions(); };
}

TPelmoraAgent::~TPelmoraAgent() {
  Disconnect();
  serverEvents_->OnQuit = nullptr;
  serverEvents_->OnLogin = nullptr;
  serverEvents_->OnLexiconChange = nullptr;
  serverEvents_->OnLanguageChange = nullptr;
  FreeDialogs();
}

void TPelmoraAgent::SetOwnerWindow(win::HWND window) {
  ownerWindow_ = window;
  if (fillDialog_) fillDialog_->SetOwnerWindow(window);
  if (messageDialog_) messageDialog_->SetOwnerWindow(window);
}

void TPelmoraAgent::FreeDialogs() {
  fillDialog_.reset();
  messageDialog_.reset();
}

void TPelmoraAgent::Notify(const TAgentNotifyEvent& handler) { Fire(*this, handler); }

// --- the interface's operations ---------------------------------------------

void TPelmoraAgent::MergeFormCardNames(const com::Variant& names, const com::WideString& defaultSet,
                                       const com::WideString& defaultCard) {
  pelmora::MergeFormCardNames(formSets_, names, defaultSet, defaultCard);
}

void TPelmoraAgent::SetProfileNames(const com::Variant& names,
                                    const com::WideString& activeProfile) {
  LoadProfileNames(profiles_, names, activeProfile);
}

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
  if (onShowManager_) onShowManager_(*this, text, key, name);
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
  if (record == recorder_.IsRecording()) return;
  if (record) {
    recorder_.Record();
    return;
  }
  recorder_.Stop();
  if (onRecordingFinished_)
    onRecordingFinished_(*this, recorder_.GetStartUrl(), recorder_.SaveToVariant());
}

WordBool TPelmoraAgent::GetGUIActive() { return WordBool::from(guiActive_); }

WideString TPelmoraAgent::Translate(const WideString& text) {
  if (translatedCaptions_.Count() < captions_.Count()) return text;
  auto index = captions_.IndexOf(text);
  return index < 0 ? text : translatedCaptions_[static_cast<std::size_t>(index)];
}

// --- page and settings --------------------------------------------------------

void TPelmoraAgent::SetPageUrl(const std::u16string& url) {
  if (url == pageUrl_) return;
  pageUrl_ = url;
  pageKey_ = bho::StripWwwPrefix(url);
  navigationNames_.Clear();
  mailNames_.Clear();
  Notify(onPageChanged_);
}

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
