#pragma once
// The agent of one browser window: the only holder of the connection to the
// manager, which it attaches lazily at the first operation that needs it and
// drops on any failed call or when the manager quits. It keeps the window's
// settings, the lexicon, the translated action captions and the page's name
// lists, runs the password prompt and the options dialog, owns the fill
// chooser and the notice window, and passes the user's commands on to the
// helper object through the callbacks the helper sets once. Everything runs
// on the window's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bho/FillingAgent.h"
#include "bho/NavRecorder.h"
#include "common/AdvertisingStream.h"
#include "common/AgentSettings.h"
#include "common/FormCards.h"
#include "common/Lexicon.h"
#include "common/NameList.h"
#include "common/PMAgentIntfUnit.h"
#include "common/PlmServer.h"
#include "common/PlmServerEvents.h"
#include "common/WideStringList.h"
#include "platform/com/Object.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::forms {
class TForm;
}

namespace pelmora {

class TPelmoraAgent;
class TPMDialog;
class TPMMessageDialog;

// What the notice window shows and what its "Yes" means to the helper.
enum TNoticeKind : std::uint8_t {
  nkNone = 0,
  nkInformation = 1,
  nkConfirmSubmit = 2,
  nkConfirmMail = 3,
  nkConfirmNavigation = 4,
  nkConfirmClick = 5,
};

// Results of the notice window.
inline constexpr std::int32_t kNoticeOk = 1;
inline constexpr std::int32_t kNoticeCancel = 2;
inline constexpr std::int32_t kNoticeYes = 6;
inline constexpr std::int32_t kNoticeNo = 7;

// The agent's callbacks; every one gets the agent first. An unset callback is skipped.
using TAgentNotifyEvent = std::function<void(TPelmoraAgent& sender)>;
using TFillFormCardEvent = std::function<void(TPelmoraAgent& sender, const std::u16string& setName,
                                              const std::u16string& cardName, std::uint8_t submit,
                                              std::uint8_t onlyEmpty)>;
using TFillFromProfileEvent = std::function<void(
    TPelmoraAgent& sender, const std::u16string& profile, std::uint8_t onlyEmpty)>;
// A record named by its key (or set) and name: OnSetDefaultCard (empty name
// drops the default), OnDeleteRecord, OnReplayNavigation, OnSendMailCard.
using TRecordNameEvent = std::function<void(TPelmoraAgent& sender, const std::u16string& key,
                                            const std::u16string& name)>;
using TProfileNameEvent = std::function<void(TPelmoraAgent& sender, const std::u16string& profile)>;
using TShowManagerEvent =
    std::function<void(TPelmoraAgent& sender, const std::u16string& text, const std::u16string& key,
                       const std::u16string& name)>;
using TRecordingFinishedEvent = std::function<void(
    TPelmoraAgent& sender, const std::u16string& startUrl, const com::Variant& steps)>;
using TOpenLinkEvent = std::function<void(TPelmoraAgent& sender, const std::u16string& url)>;
using TNoticeResultEvent = std::function<void(TPelmoraAgent& sender, std::int32_t result)>;

class TPelmoraAgent : public com::Object<IPelmoraAgent>, public bho::IFillingAgent {
 public:
  TPelmoraAgent();

  // --- IPelmoraAgent, in order ---
  void MergeFormCardNames(const com::Variant& names, const com::WideString& defaultSet,
                          const com::WideString& defaultCard) override;
  void SetProfileNames(const com::Variant& names, const com::WideString& activeProfile) override;
  void ClearFormSets() override;
  void StoreForms() override;
  void BindField() override;
  void UnbindField() override;
  void ShowManager(const com::WideString& text, const com::WideString& key,
                   const com::WideString& name) override;
  std::int32_t ShowSettings() override;
  com::WordBool GetActive() override;
  com::WordBool SetActive(com::WordBool value) override;
  com::WordBool GetAutoFillExisting() override;
  void SetAutoFillExisting(com::WordBool value) override;
  com::WordBool GetAutoSubmitExisting() override;
  void SetAutoSubmitExisting(com::WordBool value) override;
  com::WordBool LoggedIn() override;
  void SetLoggedIn(com::WordBool value) override;
  com::WordBool Connected() override;
  void ClearForms() override;
  com::WideString ActiveProfile() override;
  com::WordBool GetRecording() override;
  void SetRecording(com::WordBool value) override;
  com::WordBool GetGUIActive() override;
  void SetGUIActive(com::WordBool value) override;
  void AddSynonym() override;
  void AddValue() override;
  void AddAllValues() override;
  com::WideString Translate(const com::WideString& text) override;
  void FillForm() override;

  // --- connection ---
  // Attaches to a running manager when none is held; a manager that does not
  // run (or fails while attaching) leaves the agent unattached, quietly.
  void EnsureConnected();
  // EnsureConnected, then the manager, or null.
  com::ComPtr<IPlmServer> GetServer();
  // Unadvises the event sink (errors ignored) and releases the manager.
  void Disconnect();
  bool IsAttached() const { return static_cast<bool>(server_); }
  // Asks for the password and logs in; false when there is no manager, the
  // user declined or entered nothing, or the manager refused.
  bool PromptLogin() override;
  void RequestLogout();

  // The browser window that owns the agent's dialogs.
  void SetOwnerWindow(win::HWND window);
  win::HWND OwnerWindow() const { return ownerWindow_; }
  // A different URL resets the page's record names and calls OnPageChanged.
  void SetPageUrl(const std::u16string& url);
  std::u16string PageUrl() override { return pageUrl_; }
  const std::u16string& PageKey() const { return pageKey_; }

  // --- settings (the recorder overrides some while it records) ---
  bool AutoFillEnabled() const;
  bool AutoSubmitEnabled() const;
  bool AskConfirmEnabled() const;
  bool AutoShowEnabled() const;
  bool AutoFillNewEnabled() const;
  bool AutoBindEnabled() override;
  std::uint8_t OnSubmitAction() const;
  const TAgentSettings& Settings() const { return settings_; }
  std::uint8_t ViewMode() const { return viewMode_; }

  // --- lexicon and captions ---
  void ReloadLexicon();
  void ReloadCaptions();
  const TLexicon& Lexicon() override { return lexicon_; }
  const TWideStringList& Captions() const { return captions_; }
  const TWideStringList& TranslatedCaptions() const { return translatedCaptions_; }

  // --- the manager's profile look-up for the filling engine ---
  void LookupProfileValue(bho::TProfileValueRequest& request) override;

  // --- name lists ---
  const TFormCards& FormSets() const { return formSets_; }
  const TNameList& Profiles() const { return profiles_; }
  const TNameList& NavigationNames() const { return navigationNames_; }
  const TNameList& MailNames() const { return mailNames_; }
  void SetNavigationNames(const com::Variant& names, const std::u16string& defaultName);
  void SetMailNames(const com::Variant& names, const std::u16string& defaultName);
  std::u16string DefaultNavigationName() const { return navigationNames_.FirstMarked(); }
  std::u16string DefaultMailName() const { return mailNames_.FirstMarked(); }
  bool HasNavigationNames() const { return !navigationNames_.Empty(); }
  bool HasMailNames() const { return !mailNames_.Empty(); }

  TNavigationRecorder& Recorder() { return recorder_; }

  // --- fill chooser, notices, banner ---
  void SetFillDialogVisible(bool show);
  void ShowFillDialogIfAllowed();
  void HideFillDialog();
  void RefreshFillDialog();
  bool FillDialogVisible() const;
  bool PendingShow() const { return pendingShow_; }
  bool DialogDismissed() const { return dialogDismissed_; }
  void SetPageNote(const std::u16string& text) { pageNote_ = text; }
  const std::u16string& PageNote() const { return pageNote_; }
  // Shows the text (8-bit) in the notice window now, or when the window becomes active.
  void PostNotice(const std::string& text, std::uint8_t kind);
  // Hides the notice window; with clear the notice is forgotten too.
  void ClearNotice(bool clear);
  const std::string& NoticeText() const { return noticeText_; }
  std::uint8_t NoticeKind() const { return noticeKind_; }
  // Puts the manager's banner at the top of form.
  void EmbedBanner(forms::TForm& form);
  // The banner's content from the manager; false when there is none (no
  // manager, no answer, or a reply that does not read whole).
  bool RequestBannerContent(const AdvertisingRequest& request, TAdvertisingOutputData& reply);
  // A click on the banner: its link goes to OnOpenLink.
  void BannerClicked(const std::string& link);
  // Frees the fill chooser and the notice window. One whose event is still
  // being handled (its handler waits in a dialog) is hidden now and freed
  // after that handling, by a task of the window's loop.
  void FreeDialogs();
  // Unsets every callback: the agent then passes nothing on to the helper.
  void ClearCallbacks();

  // --- callbacks ---
  void SetOnFillFormCard(TFillFormCardEvent handler) { onFillFormCard_ = std::move(handler); }
  void SetOnFillFromProfile(TFillFromProfileEvent handler) {
    onFillFromProfile_ = std::move(handler);
  }
  void SetOnSetDefaultCard(TRecordNameEvent handler) { onSetDefaultCard_ = std::move(handler); }
  void SetOnSetActiveProfile(TProfileNameEvent handler) {
    onSetActiveProfile_ = std::move(handler);
  }
  void SetOnDeleteRecord(TRecordNameEvent handler) { onDeleteRecord_ = std::move(handler); }
  void SetOnReplayNavigation(TRecordNameEvent handler) { onReplayNavigation_ = std::move(handler); }
  void SetOnSendMailCard(TRecordNameEvent handler) { onSendMailCard_ = std::move(handler); }
  void SetOnStoreForms(TAgentNotifyEvent handler) { onStoreForms_ = std::move(handler); }
  void SetOnBindField(TAgentNotifyEvent handler) { onBindField_ = std::move(handler); }
  void SetOnUnbindField(TAgentNotifyEvent handler) { onUnbindField_ = std::move(handler); }
  void SetOnClearForms(TAgentNotifyEvent handler) { onClearForms_ = std::move(handler); }
  void SetOnAddSynonym(TAgentNotifyEvent handler) { onAddSynonym_ = std::move(handler); }
  void SetOnAddValue(TAgentNotifyEvent handler) { onAddValue_ = std::move(handler); }
  void SetOnAddAllValues(TAgentNotifyEvent handler) { onAddAllValues_ = std::move(handler); }
  void SetOnFillForm(TAgentNotifyEvent handler) { onFillForm_ = std::move(handler); }
  void SetOnShowManager(TShowManagerEvent handler) { onShowManager_ = std::move(handler); }
  void SetOnServerQuit(TAgentNotifyEvent handler) { onServerQuit_ = std::move(handler); }
  void SetOnConnected(TAgentNotifyEvent handler) { onConnected_ = std::move(handler); }
  void SetOnPageChanged(TAgentNotifyEvent handler) { onPageChanged_ = std::move(handler); }
  void SetOnRecordingFinished(TRecordingFinishedEvent handler) {
    onRecordingFinished_ = std::move(handler);
  }
  void SetOnOpenLink(TOpenLinkEvent handler) { onOpenLink_ = std::move(handler); }
  void SetOnNoticeResult(TNoticeResultEvent handler) { onNoticeResult_ = std::move(handler); }

 protected:
  ~TPelmoraAgent() override;

 private:
  void Attach();
  void LoadFromManager(IPlmServer& server);
  void ServerQuit();
  void ServerLogin(bool loggedIn);
  void LexiconChanged();
  // Runs one of the agent's own calls on the manager; any error disconnects
  // and answers false, so the caller behaves as if nothing was answered.
  bool CallServer(const std::function<void(IPlmServer&)>& call);
  // Calls a callback (skipped when unset) on a copy of it, holding the
  // agent: the helper may clear the callbacks or let the agent go while
  // the call waits in a dialog.
  template <class Handler, class... Args>
  void Fire(const Handler& handler, Args&&... args);
  void Notify(const TAgentNotifyEvent& handler) { Fire(handler); }
  // A callback returned: after the last one the dialogs retired meanwhile
  // are freed by a later task of the window's loop.
  void FiringEnded();
  void CreateFillDialog();
  void DisplayNotice();
  void NoticeClosed(std::int32_t result);
  void FillDialogHidden();

  // Connection.
  com::ComPtr<IPlmServer> server_;
  com::ComPtr<TPelmoraLibIPlmServerEvents> serverEvents_;
  win::HWND ownerWindow_ = 0;

  // Page and name lists.
  std::u16string pageUrl_;
  std::u16string pageKey_;
  std::u16string pageNote_;
  TFormCards formSets_;
  TNameList profiles_;
  TNameList navigationNames_;
  TNameList mailNames_;

  // State and settings.
  bool active_ = true;
  bool guiActive_ = true;
  bool pendingShow_ = false;
  bool dialogDismissed_ = false;
  TAgentSettings settings_ = kDefaultSettings;
  std::uint8_t viewMode_ = 0;
  TNavigationRecorder recorder_;
  TLexicon lexicon_;
  TWideStringList captions_;
  TWideStringList translatedCaptions_;
  std::string noticeText_;
  std::uint8_t noticeKind_ = nkNone;
  std::unique_ptr<TPMDialog> fillDialog_;
  std::unique_ptr<TPMMessageDialog> messageDialog_;
  // Dialogs freed while a callback ran, and how many callbacks run.
  std::vector<std::unique_ptr<forms::TForm>> retiredDialogs_;
  int firing_ = 0;

  // Callbacks.
  TFillFormCardEvent onFillFormCard_;
  TFillFromProfileEvent onFillFromProfile_;
  TRecordNameEvent onSetDefaultCard_;
  TProfileNameEvent onSetActiveProfile_;
  TRecordNameEvent onDeleteRecord_;
  TRecordNameEvent onReplayNavigation_;
  TRecordNameEvent onSendMailCard_;
  TAgentNotifyEvent onStoreForms_;
  TAgentNotifyEvent onBindField_;
  TAgentNotifyEvent onUnbindField_;
  TAgentNotifyEvent onClearForms_;
  TAgentNotifyEvent onAddSynonym_;
  TAgentNotifyEvent onAddValue_;
  TAgentNotifyEvent onAddAllValues_;
  TAgentNotifyEvent onFillForm_;
  TShowManagerEvent onShowManager_;
  TAgentNotifyEvent onServerQuit_;
  TAgentNotifyEvent onConnected_;
  TAgentNotifyEvent onPageChanged_;
  TRecordingFinishedEvent onRecordingFinished_;
  TOpenLinkEvent onOpenLink_;
  TNoticeResultEvent onNoticeResult_;
  // Called on the manager's OnLogin; nothing registers them.
  TAgentNotifyEvent onLoggedIn_;
  TAgentNotifyEvent onLoggedOut_;
};

template <class Handler, class... Args>
void TPelmoraAgent::Fire(const Handler& handler, Args&&... args) {
  Handler held = handler;
  if (!held) return;
  com::ComPtr<IPelmoraAgent> self(this);
  ++firing_;
  struct Done {
    TPelmoraAgent& agent;
    ~Done() { agent.FiringEnded(); }
  } done{*this};
  held(*this, std::forward<Args>(args)...);
}

}  // namespace pelmora
