// The helper's model of the page: the scan that keeps one item per form of
// the window (frames included) and the automatic work after a load.
#include "bho/BHOUnit.h"
#include "bho/FormScan.h"
#include "common/HelperSiteCodes.h"

namespace pelmora {

using com::ComPtr;

void TZrBrowserHelperObject::ProcessDocument(const ComPtr<dom::IWebBrowser2>& browser,
                                             bool replay) {
  Guarded(site::kProcessDocument, [&] {
    // FProcessing stays true only while the guarded work runs. The local ClearProcessing object
    // resets it in its destructor, so it is cleared on every way out of the lambda, a thrown
    // exception included.
    FProcessing = true;
    struct ClearProcessing {
      bool& flag;
      ~ClearProcessing() { flag = false; }
    } clear{FProcessing};
    // Each flag depends on the one before it. Auto-submit needs auto-fill, and auto-fill needs the
    // agent to be active. Auto-show needs only the agent to be active.
    bool active = static_cast<bool>(FAgent->GetActive());
    bool autoFill = active && FAgent->AutoFillEnabled();
    bool autoSubmit = autoFill && FAgent->AutoSubmitEnabled();
    bool autoShow = active && FAgent->AutoShowEnabled();
    try {
      AutoProcess(browser, autoFill, autoSubmit, autoShow, replay);
      UpdateInfoText(true);
    } catch (const EBeforeNavigate&) {
      FNavigating = false;
    }
    // A fill that is waiting while auto-fill is off is carried out once the automatic pass is
    // over. The final true is passed to FillFromCard.
    if (!FAgent->AutoFillEnabled() && FPendingFill)
      FillFromCard(FPendingKey, FPendingName, FPendingSubmit, true);
  });
}

void TZrBrowserHelperObject::RefreshPageForms() {
  Guarded(site::kRefreshPageForms, [&] {
    // Mark and sweep: every item is unmarked, ScanForms marks the forms still found and adds new
    // ones already marked, and the unmarked ones are deleted. With no FBrowser nothing is marked,
    // so every item goes.
    for (const auto& item : FPageForms) item->Seen = false;
    if (FBrowser) ScanForms(FBrowser);
    // The loop walks backwards so that deleting index i does not shift indexes that have not been
    // visited yet.
    for (std::size_t i = FPageForms.Count(); i-- > 0;)
      if (!FPageForms[i].Seen) FPageForms.Delete(i);
  });
}

void TZrBrowserHelperObject::ScanForms(const ComPtr<dom::IWebBrowser2>& browser) {
  // Forms are matched by FormId. A known id is only marked as seen. An unknown id gets a new item
  // with its action URL, origin and DOM form, plus a submit hook that leads to FormSubmitted.
  bho::ScanForms(browser, FNextFormId, [&](const bho::TScannedForm& form) {
    for (const auto& item : FPageForms) {
      if (item->FormId == form.FormId) {
        item->Seen = true;
        return;
      }
    }
    bho::TFormItem& item = FPageForms.Add();
    item.SetActionUrl(form.ActionUrl);
    item.Seen = true;
    item.FormId = form.FormId;
    item.Origin = form.Origin;
    item.AttachForm(form.Form);
    item.SetOnSubmit([this](bho::TFormItem& submitted) { FormSubmitted(submitted); });
  });
}

}  // namespace pelmora
