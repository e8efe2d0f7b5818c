// The helper's state towards the user: the fill chooser's lists, the page's
// information text, the notices and what their "Yes" resumes, and the
// manager's requests that count as empty answers when they fail.
#include "bho/BHOUnit.h"

#include <string_view>

#include "common/HelperSiteCodes.h"
#include "common/PlmServerProxy.h"
#include "common/SharedVaultText.h"
#include "platform/com/WideText.h"

namespace pelmora {

namespace {

constexpr char16_t kVaultLockedNotice[] =
    u"The Pelmora manager is locked.\r\nForms are filled from it once you log in.";

// This notice is shown both when no server object is available and when a call to it times out.
constexpr char16_t kManagerSilentNotice[] =
    u"The Pelmora manager does not answer.\r\nForms are not filled or stored until it answers "
    u"again.";
constexpr char16_t kVaultUnreachableNotice[] =
    u"The shared vault cannot be reached.\r\nForms are not filled or stored until it can be reached "
    u"again.";

}  // namespace

// Runs one call on the manager's server. It returns false when there is no server or the call
// throws a std::exception, and callers then carry on with whatever empty answer they hold. A
// success resets FToldUnresponsive, so the next silence is reported again.
bool TZrBrowserHelperObject::TryServer(const std::function<void(IPlmServer& server)>& call) {
  auto server = FAgent->GetServer();
  if (!server) {
    if (ManagerUnresponsive()) TellManagerSilent(kManagerSilentNotice);
    return false;
  }
  try {
    call(*server);
    FToldUnresponsive = false;
    return true;
  } catch (const std::exception& error) {
    ManagerCallFailed(error);
    return false;
  }
}

// Every failed call disconnects the agent. Only an RPC timeout, or an error whose text equals
// kSharedVaultUnreachable exactly, leads to a notice. Any other failure is quiet.
void TZrBrowserHelperObject::ManagerCallFailed(const std::exception& error) {
  FAgent->Disconnect();
  auto* ole = dynamic_cast<const com::OleException*>(&error);
  if (ole && ole->errorCode() == com::RPC_E_TIMEOUT) {
    TellManagerSilent(kManagerSilentNotice);
  } else if (std::string_view(error.what()) == kSharedVaultUnreachable) {
    TellManagerSilent(kVaultUnreachableNotice);
  }
}

// One notice per stretch of silence: later calls return until a successful TryServer clears
// FToldUnresponsive. FSilenceNoticeShown is set after ShowNotice because ShowNotice clears it.
void TZrBrowserHelperObject::TellManagerSilent(const char16_t* notice) {
  if (FToldUnresponsive) return;
  FToldUnresponsive = true;
  ShowNotice(nkInformation, notice);
  FSilenceNoticeShown = true;
}

// The locked notice is shown once per locked period. A call with locked false re-arms it for the
// next lock.
void TZrBrowserHelperObject::NoteVaultLocked(bool locked) {
  if (!locked) {
    FToldLocked = false;
    return;
  }
  if (FToldLocked) return;
  FToldLocked = true;
  ShowNotice(nkInformation, kVaultLockedNotice);
}

// Reloads everything the fill chooser shows. The dialog is hidden, AutoProcess runs with every
// automatic action off, records and profiles are reloaded, and the dialog is shown again only if
// it was visible before.
void TZrBrowserHelperObject::RefreshState() {
  Guarded(site::kRefreshState, [&] {
    bool wasVisible = FAgent->FillDialogVisible();
    FAgent->HideFillDialog();
    AutoProcess(FBrowser, false, false, false, false);
    LoadPageRecords();
    LoadProfiles();
    FAgent->RefreshFillDialog();
    if (wasVisible) FAgent->ShowFillDialogIfAllowed();
  });
}

// The notice's kind is kept as pending, so NoticeResult knows what a "Yes" resumes. A newer notice
// replaces an older pending kind.
void TZrBrowserHelperObject::ShowNotice(std::uint8_t kind, const std::u16string& text) {
  FAgent->PostNotice(com::ToUtf8(text), kind);
  FPendingNotice = kind;
  FSilenceNoticeShown = false;
}

void TZrBrowserHelperObject::HideNotice() {
  FPendingNotice = nkNone;
  FSilenceNoticeShown = false;
  FAgent->ClearNotice(true);
}

void TZrBrowserHelperObject::NoticeResult(std::int32_t result) {
  // The pending kind is taken and cleared before any work is resumed. A notice shown during the
  // resumed work then stays pending instead of being wiped. Any answer other than kNoticeYes just
  // drops it.
  std::uint8_t kind = std::exchange(FPendingNotice, nkNone);
  FSilenceNoticeShown = false;
  if (result != kNoticeYes) return;
  try {
    bool hasNavigation = false;
    switch (kind) {
      // Confirmed submit, mail and navigation clear the tracer before resuming. A confirmed click
      // does not, since it continues a replay in progress.
      case nkConfirmSubmit:
        FTracer.Clear();
        AutoSubmit();
        break;
      case nkConfirmMail:
        FTracer.Clear();
        AutoSendMail(FBrowser);
        break;
      case nkConfirmNavigation:
        FTracer.Clear();
        AutoReplayNavigation(FBrowser, hasNavigation);
        break;
      case nkConfirmClick:
        // With confirm false, an element whose name changed is clicked without a second question.
        ReplayNextClick(FBrowser, false);
        break;
      default:
        break;
    }
  } catch (const EBeforeNavigate&) {
    FNavigating = false;
  }
}

// The page note is always replaced, even with an empty text. The dialog is offered only when the
// note is not empty.
void TZrBrowserHelperObject::UpdateInfoText(bool force) {
  FAgent->SetPageNote(BuildInfoText(force));
  if (!FAgent->PageNote().empty()) FAgent->ShowFillDialogIfAllowed();
}

// The caption and text are cached per page key, so the server is asked once per page. A failed
// call leaves both the cache and FInfoKey as they were, and the next call asks again. For example,
// caption "Bank" and text "Use card" give "======\r\nBank\r\n------\r\nUse card\r\n".
std::u16string TZrBrowserHelperObject::BuildInfoText(bool force) {
  return Guarded(site::kBuildInfoText, [&]() -> std::u16string {
    if (!force || !FAgent->Connected()) return u"";
    if (FInfoKey != FAgent->PageKey()) {
      WideString caption, text;
      bool answered = TryServer(
          [&](IPlmServer& server) { server.GetPageInfo(FAgent->PageKey(), caption, text); });
      if (!answered) return u"";
      FInfoKey = FAgent->PageKey();
      FInfoCaption = caption;
      FInfoText = text;
    }
    // Both parts are needed; if either is empty, no note is built.
    if (FInfoCaption.empty() || FInfoText.empty()) return u"";
    return u"======\r\n" + FInfoCaption + u"\r\n------\r\n" + FInfoText + u"\r\n";
  });
}

void TZrBrowserHelperObject::LoadProfiles() {
  Guarded(site::kLoadProfiles, [&] {
    if (!FAgent->Connected()) return;
    com::Variant names;
    WideString active;
    // A failed call leaves names empty, so the agent keeps the profile list it already had.
    TryServer([&](IPlmServer& server) { server.GetProfiles(names, active); });
    if (!names.isEmptyOrNull()) FAgent->SetProfileNames(names, active);
  });
}

void TZrBrowserHelperObject::LoadPageRecords() {
  Guarded(site::kLoadPageRecords, [&] {
    if (!FAgent->Connected()) return;
    // One fetch per record kind, each against the current page key. An empty or failed answer
    // leaves that kind's list in the agent unchanged.
    auto load = [&](std::int32_t kind, auto apply) {
      com::Variant names;
      WideString defaultName;
      TryServer([&](IPlmServer& server) {
        server.GetPageRecords(kind, FAgent->PageKey(), names, defaultName);
      });
      if (!names.isEmptyOrNull()) apply(names, defaultName);
    };
    load(kRecordMail, [&](const com::Variant& names, const WideString& defaultName) {
      FAgent->SetMailNames(names, defaultName);
    });
    load(kRecordNavigation, [&](const com::Variant& names, const WideString& defaultName) {
      FAgent->SetNavigationNames(names, defaultName);
    });
  });
}

void TZrBrowserHelperObject::ShowFillDialog() {
  Guarded(site::kShowFillDialog, [&] {
    // The user asked for the page's cards: a locked vault names none of
    // them, so the master password is asked for first, once. Declined, the
    // chooser shows what a locked vault answers (the profiles).
    if (FAgent->Connected() && !FAgent->LoggedIn()) FAgent->PromptLogin();
    // RefreshState restores only the earlier visibility, so the chooser is made visible explicitly
    // afterwards.
    RefreshState();
    FAgent->SetFillDialogVisible(true);
  });
}

void TZrBrowserHelperObject::ServerQuit() {
  Guarded(site::kServerQuit, [&] {
    // The page generation is advanced, every form item is dropped, and both the chooser and any
    // notice are hidden.
    ++FPageGeneration;
    FPageForms.Clear();
    FAgent->HideFillDialog();
    HideNotice();
  });
}

// Without a browser, the link is not opened.
void TZrBrowserHelperObject::OpenLink(const std::u16string& url) {
  if (FBrowser) FBrowser->Navigate(url);
}

}  // namespace pelmora
