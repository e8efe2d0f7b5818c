// Replaying a navigation record page by page: the record is loaded into the
// recorder (from the fill chooser, or as the page's default when automatic
// filling and submitting are on), and on every page whose key matches the
// current step the recorded element is found again and clicked.
#include "bho/BHOUnit.h"
#include "bho/RecordedElement.h"
#include "common/HelperSiteCodes.h"

namespace pelmora {

using com::ComPtr;

namespace {

// Builds the element's label used in notices. For example, name "go" and value "OK" give "Element:
// go[OK]".
std::u16string ElementText(const std::u16string& name, const std::u16string& value) {
  return u"Element: " + name + u"[" + value + u"]";
}

}  // namespace

// needLogin is cleared before the call. When TryServer fails (no server, or the call throws), the
// result is then an empty Variant with needLogin false.
com::Variant TZrBrowserHelperObject::FetchRecordData(std::int32_t kind, const std::u16string& key,
                                                     const std::u16string& name, bool& needLogin) {
  com::Variant data;
  needLogin = false;
  TryServer([&](IPlmServer& server) {
    WordBool login;
    server.FetchRecord(kind, key, name, FAgent->PageUrl(), data, login);
    needLogin = static_cast<bool>(login);
  });
  return data;
}

void TZrBrowserHelperObject::ReplayNavigationRecord(const std::u16string& key,
                                                    const std::u16string& name) {
  Guarded(site::kReplayNavigationRecord, [&] {
    TNavigationRecorder& recorder = FAgent->Recorder();
    // A replay starts only while connected and with the recorder stopped, so a running recording
    // or replay is never replaced.
    if (!FAgent->Connected() || recorder.Mode() != TRecorderMode::Stop) return;
    bool needLogin = false;
    com::Variant data;
    // The record is fetched again each time the server asks for a login and the user accepts the
    // prompt. A declined prompt leaves needLogin true and ends the replay attempt.
    do {
      data = FetchRecordData(kRecordNavigation, key, name, needLogin);
    } while (needLogin && FAgent->PromptLogin());
    // The window may have closed while the prompt was open.
    if (needLogin || !FHooked) return;
    // The record is loaded and played, and the current page is tried at once, since its step may
    // already match.
    recorder.LoadFromVariant(data);
    recorder.Play();
    ReplayNextClick(FBrowser, FAgent->AskConfirmEnabled());
  });
}

bool TZrBrowserHelperObject::AutoReplayNavigation(const ComPtr<dom::IWebBrowser2>& browser,
                                                  bool& hasNavigation) {
  // When the recorder is stopped and automatic fill and submit are on, the page's default
  // navigation record is loaded. If they are off but the page has named navigations, only
  // hasNavigation is set. In every case ReplayNextClick runs at the end, which also carries on a
  // replay that was already playing.
  return Guarded(site::kAutoReplayNavigation, [&] {
    hasNavigation = false;
    TNavigationRecorder& recorder = FAgent->Recorder();
    std::u16string name = FAgent->DefaultNavigationName();
    if (recorder.Mode() == TRecorderMode::Stop) {
      if (FAgent->GetActive() && FAgent->AutoFillEnabled() && FAgent->AutoSubmitEnabled() &&
          !name.empty()) {
        const std::u16string key = FAgent->PageKey();
        bool needLogin = false;
        com::Variant data = FetchRecordData(kRecordNavigation, key, name, needLogin);
        if (!needLogin) {
          recorder.LoadFromVariant(data);
          recorder.Play();
        }
        // The mode is tested again instead of being assumed after Play. A fetch that needed a
        // login loads nothing.
        if (recorder.Mode() == TRecorderMode::Play) {
          std::u16string tag, type, stepName, value;
          recorder.GetPlayStep(key, tag, type, stepName, value);
          // When the tracer refuses this action, the replay stops and a navigation question is
          // shown. Its "Yes" (NoticeResult) clears the tracer and calls this method again.
          if (!FTracer.AddAction(key, value, tag + u"[" + type + u"]", bho::akReplayClick)) {
            ShowNotice(nkConfirmNavigation, kLoopQuestion);
            recorder.Stop();
          }
        }
      } else if (FAgent->HasNavigationNames()) {
        hasNavigation = true;
      }
    }
    return ReplayNextClick(browser, FAgent->AskConfirmEnabled());
  });
}

bool TZrBrowserHelperObject::ReplayNextClick(const ComPtr<dom::IWebBrowser2>& browser,
                                             bool confirm) {
  return Guarded(site::kReplayNextClick, [&] {
    TNavigationRecorder& recorder = FAgent->Recorder();
    if (recorder.Mode() != TRecorderMode::Play) return false;
    std::u16string tag, type, name, value;
    // GetPlayStep answers false when the current step does not belong to this page key. The page
    // is then left alone and false is returned.
    if (!recorder.GetPlayStep(FAgent->PageKey(), tag, type, name, value)) return false;
    bho::TRecordedMatch match = bho::FindRecordedElement(browser, tag, type, name, value);
    // A missing element ends the replay: the user is told, the recorder stops and the tracer is
    // cleared.
    if (!match.Element || match.Result == bho::mrNotFound) {
      ShowNotice(nkInformation, ElementText(name, value) + u" is not found on the page!");
      recorder.Stop();
      FTracer.Clear();
      return false;
    }
    // A "Yes" to this notice reaches ReplayNextClick with confirm false, which clicks the renamed
    // element without asking again.
    if (match.Result == bho::mrNameChanged && confirm) {
      // The step stays current until the user answers.
      ShowNotice(nkConfirmClick, ElementText(name, value) + u" has another Name.\r\nClick it?");
      return false;
    }
    // The step is advanced before the click, so anything the click sets off finds the recorder
    // already on the following step.
    recorder.Next();
    match.Element->Click();
    FNavigating = false;
    return true;
  });
}

}  // namespace pelmora
