// Storing: the page's forms as a form card (on submit, on a navigation that
// carries post data, on "Save forms"), a finished recording as a navigation
// record (and any record named in the store dialog), deleting a record and
// opening the manager at one.
#include "bho/BHOUnit.h"
#include "bho/HelperDialogs.h"
#include "bho/HelperEntry.h"
#include "bho/TransitVariants.h"
#include "common/HelperSiteCodes.h"

namespace pelmora {

namespace {

constexpr char16_t kNoFormsNotice[] = u"There are not forms on the page!";
constexpr char16_t kNewFormCard[] = u"New form-card";
constexpr char16_t kNotSavedNotice[] =
    u"The record was not saved.\r\nWhat was stored under its name before is kept.";

}  // namespace

// Only a submit that arrives while FSubmitting is false stores the forms. The flag is set before
// storing and is not reset here.
void TZrBrowserHelperObject::FormSubmitted(bho::TFormItem& item) {
  Entry([&] {
    Guarded(site::kFormSubmitted, [&] {
      if (FSubmitting) return;
      FSubmitting = true;
      StorePageForms(&item);
    });
  });
}

void TZrBrowserHelperObject::AskStoreOnSubmit() {
  // A "Yes" stores as a manual save (no item): the forms are rescanned and the store dialog is
  // shown.
  if (AskQuestion(FWindowHandle, u"May be form submition!\r\nSave it?")) StorePageForms(nullptr);
}

void TZrBrowserHelperObject::StorePageForms(bho::TFormItem* item) {
  Guarded(site::kStorePageForms, [&] {
    try {
      // A non-null item means the store was started by a submit. It does nothing when the agent is
      // inactive or the on-submit action is 0.
      if (item && (!FAgent->GetActive() || FAgent->OnSubmitAction() == 0)) return;
      if (!FAgent->Connected()) return;
      // A manual store rescans the page first. A store started by a submit uses the items as they
      // already are.
      if (!item) RefreshPageForms();
      if (FPageForms.Count() == 0) {
        ShowNotice(nkInformation, kNoFormsNotice);
        return;
      }
      TTransitFormSet set;
      FPageForms.BuildTransitSet(set, bho::cfUrl | bho::cfMethod | bho::cfCharset | bho::cfHtml);
      com::Variant data = FormSetToVariant(set);
      const std::u16string key = FAgent->PageKey();
      WideString existing;
      // On the submit path, a card the server already finds for these forms is not stored again. A
      // manual store goes on to the dialog.
      if (!TryServer([&](IPlmServer& server) { server.FindFormCard(key, data, existing); })) return;
      if (item && !existing.empty()) return;
      LoadProfiles();

      TStoreAnswers answers;
      // DefaultMode 0 makes MakeDefaultAsAnswered do nothing, so a silent store sets no default.
      // Mode 1 sets 2 before each dialog, and the dialog may change it.
      answers.DefaultMode = 0;
      // A manual store always uses mode 1, which means the dialog. On submit, the agent's
      // on-submit action decides. In any other mode the save is silent and answers.Name stays
      // empty.
      int mode = item ? FAgent->OnSubmitAction() : 1;
      com::Variant lines;
      if (mode == 1) {
        WideString suggested;
        if (!TryServer([&](IPlmServer& server) { server.ListRecords(key, lines, suggested); }))
          return;
        answers.Name = suggested.empty() ? std::u16string(kNewFormCard) : suggested;
      }
      // Saved ends the loop and Failed ends with a notice. LoginDeclined shows the dialog again in
      // mode 1, so the user can change the answers. In silent mode SaveWithLogin is told not to
      // prompt, and LoginDeclined ends the store.
      for (;;) {
        if (mode == 1) {
          answers.DefaultMode = 2;
          answers.FillOnlyEmpty = false;
          answers.Profile = FAgent->ActiveProfile();
          if (!RunStoreDialog(*FAgent, FWindowHandle, u"Save form-card", lines, true, answers))
            return;
        }
        TSaveOutcome outcome = SaveWithLogin(
            [&](IPlmServer& server, WordBool& saved, WordBool& needLogin) {
              server.SaveFormCard(key, answers.Name, FAgent->PageUrl(), data, saved, needLogin);
            },
            mode == 1);
        if (outcome == TSaveOutcome::Saved) break;
        if (outcome == TSaveOutcome::Failed) {
          ShowNotice(nkInformation, kNotSavedNotice);
          return;
        }
        if (mode != 1) return;  // a silent store does not ask for the login
      }
      MakeDefaultAsAnswered(key, answers);
      RefreshState();
      // After a manual store on a page with several forms, the user may open the manager at the
      // card just saved.
      if (!item && FPageForms.Count() > 1 &&
          AskQuestion(FWindowHandle,
                      u"There are more than one form on the page.\r\nAre you want to select a form "
                      u"to submit?"))
        FAgentIntf->ShowManager(u"", key, answers.Name);
    } catch (const EBeforeNavigate&) {
      FNavigating = false;
    }
  });
}

// Nothing is stored without a start URL, without steps, or while disconnected. The start URL
// serves as both key and URL. A name the server finds for these steps is offered in the dialog
// instead of the suggested one.
void TZrBrowserHelperObject::SaveNavigations(const std::u16string& startUrl,
                                             const com::Variant& steps) {
  Guarded(site::kSaveNavigations, [&] {
    if (startUrl.empty() || steps.isEmptyOrNull() || !FAgent->Connected()) return;
    LoadProfiles();
    WideString found;
    if (!TryServer([&](IPlmServer& server) {
          server.FindRecord(kRecordNavigation, startUrl, steps, found);
        }))
      return;
    StoreRecord(kRecordNavigation, startUrl, startUrl, steps, u"Save navigations", found);
  });
}

// Lists the records under the key, then runs the dialog until it is cancelled, the save fails, or
// the save succeeds. A declined login shows the dialog again, with DefaultMode reset to 1 each
// round.
void TZrBrowserHelperObject::StoreRecord(std::int32_t kind, const std::u16string& key,
                                         const std::u16string& url, const com::Variant& data,
                                         const std::u16string& title, const std::u16string& name) {
  com::Variant lines;
  WideString suggested;
  if (!TryServer([&](IPlmServer& server) { server.ListRecords(key, lines, suggested); })) return;
  TStoreAnswers answers;
  answers.Name = name.empty() ? suggested : name;
  for (;;) {
    answers.DefaultMode = 1;
    answers.Profile = FAgent->ActiveProfile();
    if (!RunStoreDialog(*FAgent, FWindowHandle, title, lines, false, answers)) return;
    TSaveOutcome outcome = SaveWithLogin(
        [&](IPlmServer& server, WordBool& saved, WordBool& needLogin) {
          server.SaveRecord(kind, key, answers.Name, url, data, saved, needLogin);
        },
        true);
    if (outcome == TSaveOutcome::LoginDeclined) continue;
    if (outcome == TSaveOutcome::Failed) {
      ShowNotice(nkInformation, kNotSavedNotice);
      return;
    }
    MakeDefaultAsAnswered(key, answers);
    return;
  }
}

// DefaultMode 0 makes no call. Mode 3 passes the chosen profile, and mode 2 sets the final flag.
// For example, mode 1 sends an empty profile with the flag false, and mode 3 sends the profile
// with the flag false.
void TZrBrowserHelperObject::MakeDefaultAsAnswered(const std::u16string& key,
                                                   const TStoreAnswers& answers) {
  if (answers.DefaultMode == 0) return;
  std::u16string profile = answers.DefaultMode == 3 ? answers.Profile : u"";
  TryServer([&](IPlmServer& server) {
    server.MakeDefault(key, answers.Name, profile, WordBool::from(answers.DefaultMode == 2));
  });
}

// Repeats the save while the server asks for a login and the user accepts the prompt. A failed
// call, or a refusal without a login request, gives Failed. A login request that may not be
// prompted, or that is declined, gives LoginDeclined.
TZrBrowserHelperObject::TSaveOutcome TZrBrowserHelperObject::SaveWithLogin(const TSaveCall& save,
                                                                           bool askLogin) {
  for (;;) {
    WordBool saved, needLogin;
    if (!TryServer([&](IPlmServer& server) { save(server, saved, needLogin); }))
      return TSaveOutcome::Failed;
    if (saved) return TSaveOutcome::Saved;
    if (!needLogin) return TSaveOutcome::Failed;
    if (!askLogin || !FAgent->PromptLogin()) return TSaveOutcome::LoginDeclined;
  }
}

// The removal is retried after each accepted login. Success refreshes the state. A failed call or
// a declined login ends the delete without a notice.
void TZrBrowserHelperObject::DeleteRecord(const std::u16string& key, const std::u16string& name) {
  if (!FAgent->Connected()) return;
  for (;;) {
    WordBool needLogin;
    if (!TryServer([&](IPlmServer& server) { server.RemoveRecord(key, name, needLogin); })) return;
    if (!needLogin) {
      RefreshState();
      return;
    }
    if (!FAgent->PromptLogin()) return;
  }
}

void TZrBrowserHelperObject::ShowManagerFor(const std::u16string& first, const std::u16string& key,
                                            const std::u16string& name) {
  Guarded(site::kShowManagerFor, [&] {
    if (!FAgent->Connected()) return;
    // When all three are empty, the manager opens at the current page's key.
    bool given = !first.empty() || !key.empty() || !name.empty();
    TryServer([&](IPlmServer& server) {
      if (given) {
        server.OpenManager(first, key, name);
      } else {
        server.OpenManager(u"", FAgent->PageKey(), u"");
      }
    });
  });
}

}  // namespace pelmora
