// Filling: the automatic pass after a page has loaded, and the fill
// chooser's commands (fill from a card, from a profile, clear, set the
// default card or the active profile).
#include <atomic>
#include <set>

#include "bho/BHOUnit.h"
#include "bho/HelperDialogs.h"
#include "platform/win/Origins.h"
#include "bho/SubmitCandidate.h"
#include "bho/TransitVariants.h"
#include "common/HelperSiteCodes.h"
#include "common/TransitMatch.h"

namespace pelmora {

using com::ComPtr;

namespace {

// One automatic pass at a time in the whole process: a pass that finds
// another running (in any window) does nothing.
std::atomic<bool> autoProcessRunning{false};

struct TAutoProcessGuard {
  bool owned = !autoProcessRunning.exchange(true);
  ~TAutoProcessGuard() {
    if (owned) autoProcessRunning = false;
  }
};

}  // namespace

void TZrBrowserHelperObject::AutoProcess(const ComPtr<dom::IWebBrowser2>& browser, bool autoFill,
                                         bool autoSubmit, bool autoShow, bool replay) {
  TAutoProcessGuard guard;
  if (!guard.owned) return;
  Guarded(site::kAutoProcess, [&] {
    if (!FHooked || !FAgent->Connected()) return;
    const std::uint64_t page = FPageGeneration;
    bool dialogAllowed = true;
    bool hasCards = false;
    bool hasNavigation = false;
    if (autoSubmit && AutoSendMail(browser)) return;
    bool hasMail = FAgent->HasMailNames();
    RefreshPageForms();
    TTransitFormSet pageSet;
    FPageForms.BuildTransitSet(pageSet, bho::cfUrl | bho::cfMethod);
    com::Variant matches;
    WideString defaultSet, defaultCard;
    TryServer([&](IPlmServer& server) {
      WordBool found;
      server.MatchPage(FAgent->PageKey(), FormSetToVariant(pageSet), matches, defaultSet,
                       defaultCard, found);
    });
    if (!matches.isEmptyOrNull() && !NameStreamIsEmpty(matches)) {
      FAgent->MergeFormCardNames(matches, defaultSet, defaultCard);
      hasCards = true;
    }
    if (autoFill) {
      try {
        bool needLogin = false;
        if (FillFromServer(defaultSet, defaultCard, needLogin, true, true,
                           FAgent->AutoFillNewEnabled()))
          dialogAllowed = false;
        NoteVaultLocked(needLogin);
      } catch (const EBeforeNavigate&) {
        throw;
      } catch (const std::exception&) {
        // a failed automatic fill leaves the page as it is
      }
    }
    if (PageLeftSince(page)) return;
    if (autoSubmit && !AutoSubmit()) return;
    if (replay && AutoReplayNavigation(browser, hasNavigation)) return;
    if (autoShow && dialogAllowed && FBrowser->Visible() && (hasMail || hasCards || hasNavigation))
      FAgent->ShowFillDialogIfAllowed();
  });
}

bool TZrBrowserHelperObject::FillFromServer(const std::u16string& key, const std::u16string& name,
                                            bool& needLogin, bool onlyEmpty, bool profileFallback,
                                            bool fillUnmatched) {
  return Guarded(site::kFillFromServer, [&] {
    TTransitFormSet set;
    needLogin = false;
    bool applied = false;
    com::Variant data;
    TryServer([&](IPlmServer& server) {
      WordBool login;
      server.FetchFormSet(key, name, FAgent->PageUrl(), data, login);
      needLogin = static_cast<bool>(login);
    });
    // A locked manager: the caller asks for the login, or, filling by
    // itself, stops here without a word.
    if (needLogin) return false;
    if (!data.isEmptyOrNull()) FormSetFromVariant(data, set);
    for (const auto& item : FPageForms.Snapshot()) {
      if (item->Removed()) continue;  // the page changed while a dialog was open
      item->SetActive(false);
      // Stored values go only into documents of the page's own origin.
      if (!OfTopOrigin(*item)) continue;
      if (ApplyBestCard(set, *item)) {
        applied = true;
      } else if (fillUnmatched) {
        // Values of other cards go only to a form that sends to its own origin.
        if (item->ActionOrigin() == item->Origin)
          item->FillFromStoredFields(*FAgent, set, onlyEmpty);
        // Profile values come unasked: a locked manager ends them for every form.
        if (profileFallback && !needLogin &&
            !item->FillFromProfile(*FAgent, u"", onlyEmpty, false))
          needLogin = true;
      }
    }
    return applied;
  });
}

bool TZrBrowserHelperObject::ApplyBestCard(const TTransitFormSet& set, bho::TFormItem& item) {
  return Guarded(site::kApplyBestCard, [&] {
    TTransitFormCard card;
    item.BuildCard(card, bho::cfUrl | bho::cfMethod);
    std::int32_t score = BestMatch(set, card);
    if (score == 0) return false;
    // A card fills only a form that sends where the card's form sent: a form
    // whose action now points at another origin would carry the user's
    // values there.
    if (!item.SendsWhereCardSent(card.Url)) return false;
    FApplyingCard = true;
    struct ClearApplying {
      bool& flag;
      ~ClearApplying() { flag = false; }
    } clear{FApplyingCard};
    try {
      item.ApplyCard(*FAgent, card);
    } catch (const std::exception&) {
      // The form's own script made the page leave while it was being
      // filled, and the page went before the fill was done with it.
      if (FNavigating) throw EBeforeNavigate();
      throw;
    }
    if (FNavigating) throw EBeforeNavigate();
    item.MatchScore = score;
    return true;
  });
}

bool TZrBrowserHelperObject::AutoSubmit() {
  return Guarded(site::kAutoSubmit, [&] {
    bho::TSubmitChoice choice = bho::ChooseSubmitCandidate(FPageForms);
    if (!choice.Notice.empty()) {
      ShowNotice(nkInformation, choice.Notice);
      return false;
    }
    if (!choice.Item || !OfTopOrigin(*choice.Item)) return true;
    bho::TFormItem& item = *choice.Item;
    TTransitFormCard card;
    item.BuildCard(card, 0);
    std::uint8_t kind = item.Method() == u"get" ? bho::akSubmitGet : bho::akSubmitOther;
    if (!FTracer.AddAction(FAgent->PageKey(), item.ActionUrl(), FieldsAsText(card), kind)) {
      ShowNotice(nkConfirmSubmit, kLoopQuestion);
      return false;
    }
    FSubmitting = true;
    item.Submit();
    if (FNavigating) throw EBeforeNavigate();
    return true;
  });
}

void TZrBrowserHelperObject::FillFromCard(const std::u16string& key, const std::u16string& name,
                                          bool submit, bool onlyEmpty) {
  Guarded(site::kFillFromCard, [&] {
    try {
      const std::uint64_t page = FPageGeneration;
      for (;;) {
        bool needLogin = false;
        FillFromServer(key, name, needLogin, onlyEmpty, false, true);
        if (!needLogin) {
          FPendingKey.clear();
          FPendingName.clear();
          FPendingFill = FPendingSubmit = false;
          break;
        }
        // The card was chosen for the page the prompt was opened on.
        if (!FAgent->PromptLogin() || PageLeftSince(page)) return;
      }
    } catch (const EBeforeNavigate&) {
      FPendingKey = key;
      FPendingName = name;
      FPendingFill = true;
      FPendingSubmit = submit;
      FNavigating = false;
      return;
    }
    try {
      if (!submit || !AutoSubmit()) UpdateInfoText(false);
    } catch (const EBeforeNavigate&) {
      FNavigating = false;
    }
  });
}

void TZrBrowserHelperObject::FillAllFromProfile(const std::u16string& profile, bool onlyEmpty) {
  Guarded(site::kFillAllFromProfile, [&] {
    if (!FAgent->Connected()) return;
    std::set<std::u16string> agreed = AskForeignOrigins();
    // One prompt for the whole page: a declined login ends the fill.
    for (const auto& item : FPageForms.Snapshot()) {
      if (item->Removed()) continue;
      bool filled = true;
      if (OfTopOrigin(*item))
        filled = item->FillFromProfile(*FAgent, profile, onlyEmpty, true);
      else if (agreed.contains(item->Origin))
        filled = item->FillFromProfile(*FAgent, profile, onlyEmpty, true,
                                       bho::TProfileReach::ForeignFrame);
      if (!filled) return;
    }
  });
}

bool TZrBrowserHelperObject::OfTopOrigin(const bho::TFormItem& item) {
  return !item.Origin.empty() && item.Origin == OriginOf(FAgent->PageUrl());
}

std::set<std::u16string> TZrBrowserHelperObject::AskForeignOrigins() {
  std::set<std::u16string> foreign;
  for (const auto& item : FPageForms)
    if (!OfTopOrigin(*item) && !item->Origin.empty()) foreign.insert(item->Origin);
  // Every question is asked before anything is filled: the page may change
  // while one is open.
  std::set<std::u16string> agreed;
  for (const auto& origin : foreign)
    if (AskQuestion(FWindowHandle, ForeignFrameQuestion(origin))) agreed.insert(origin);
  return agreed;
}

void TZrBrowserHelperObject::ClearPageForms() {
  Guarded(site::kClearPageForms, [&] {
    RefreshPageForms();
    for (const auto& item : FPageForms.Snapshot()) {
      try {
        item->ClearFields();
      } catch (const std::exception&) {
        // the next form is cleared all the same
      }
    }
  });
}

void TZrBrowserHelperObject::SetDefaultCard(const std::u16string& key, const std::u16string& name) {
  if (!FAgent->Connected()) return;
  TryServer([&](IPlmServer& server) { server.MakeDefault(key, name, u"", WordBool::from(false)); });
  RefreshState();
}

void TZrBrowserHelperObject::SetActiveProfile(const std::u16string& profile) {
  Guarded(site::kSetActiveProfile, [&] {
    try {
      if (!FAgent->Connected()) return;
      TryServer([&](IPlmServer& server) { server.SelectProfile(profile); });
      RefreshState();
    } catch (const EBeforeNavigate&) {
      FNavigating = false;
    }
  });
}

}  // namespace pelmora
