// The user's clicks in any document of the window: a mailto link becomes a
// mail card, and while a navigation is recorded every link followed and
// every script button that started a navigation becomes a step.
#include "bho/BHOUnit.h"
#include "bho/HelperEntry.h"
#include "common/HelperSiteCodes.h"
#include "common/LocaleText.h"

namespace pelmora {

using com::ComPtr;

namespace {

ComPtr<dom::IHTMLElement> SourceOf(const ComPtr<dom::IHTMLEventObj>& event) {
  return event ? event->SrcElement() : nullptr;
}

// The element or its nearest enclosing element that is a link.
ComPtr<dom::IHTMLElement> EnclosingLink(ComPtr<dom::IHTMLElement> element) {
  for (; element; element = element->ParentElement())
    if (element.query<dom::IHTMLAnchorElement>()) return element;
  return nullptr;
}

}  // namespace

void TZrBrowserHelperObject::DocumentMouseDown(const ComPtr<dom::IHTMLEventObj>& event) {
  FMouseDownIndex = -1;
  FNavigatedAfterMouseDown = false;
  try {
    // A press the page's script made is no press of the user's.
    if (!event || !event->IsTrusted()) return;
    FUserActed = true;
    if (auto source = SourceOf(event)) FMouseDownIndex = source->SourceIndex();
  } catch (const std::exception&) {
    // a press without an element is no press on one
  }
}

void TZrBrowserHelperObject::DocumentMouseUp(const ComPtr<dom::IHTMLEventObj>& event) {
  try {
    auto source = SourceOf(event);
    if (!source || source->SourceIndex() != FMouseDownIndex) FMouseDownIndex = -1;
  } catch (const std::exception&) {
    FMouseDownIndex = -1;
  }
}

void TZrBrowserHelperObject::DocumentClick(const ComPtr<dom::IHTMLEventObj>& event) {
  Entry([&] {
    struct ForgetPress {
      TZrBrowserHelperObject& helper;
      ~ForgetPress() {
        helper.FMouseDownIndex = -1;
        helper.FNavigatedAfterMouseDown = false;
      }
    } forget{*this};
    Guarded(site::kDocumentClick, [&] {
      // Mail cards and recorded steps come of the user's own clicks only,
      // never of clicks the page's script makes.
      if (!event || !event->IsTrusted()) return;
      FUserActed = true;
      if (!FAgent->Connected()) return;
      bool storesMail = FAgent->GetActive() && FAgent->OnSubmitAction() != 0;
      TNavigationRecorder& recorder = FAgent->Recorder();
      if (!storesMail && !recorder.IsRecording()) return;
      auto source = SourceOf(event);
      if (!source) return;
      auto link = EnclosingLink(source);
      if (storesMail && !FSubmitting && link) {
        std::u16string href = link.query<dom::IHTMLAnchorElement>()->Href();
        if (LocaleLowerCase(href).starts_with(u"mailto")) {
          SaveMailCard(href);
          return;
        }
      }
      if (recorder.IsRecording()) RecordClick(source, link);
    });
  });
}

void TZrBrowserHelperObject::RecordClick(const ComPtr<dom::IHTMLElement>& source,
                                         const ComPtr<dom::IHTMLElement>& link) {
  TNavigationRecorder& recorder = FAgent->Recorder();
  const std::u16string& key = FAgent->PageKey();
  if (link) {
    recorder.AddStep(key, u"a", u"", link->InnerText(),
                     link.query<dom::IHTMLAnchorElement>()->Href());
    return;
  }
  // A button is recorded only when its own script started a navigation
  // during this press; plain submit buttons are stored as form cards.
  if (!FNavigatedAfterMouseDown || source->SourceIndex() != FMouseDownIndex) return;
  std::u16string tag = LocaleLowerCase(source->TagName());
  if (tag == u"button") {
    if (auto button = source.query<dom::IHTMLButtonElement>())
      recorder.AddStep(key, u"button", button->Type(), button->Name(), button->Value());
  } else if (tag == u"input") {
    auto input = source.query<dom::IHTMLInputElement>();
    if (input && LocaleLowerCase(input->Type()) == u"button")
      recorder.AddStep(key, u"input", u"button", input->Name(), input->Value());
  }
}

}  // namespace pelmora
