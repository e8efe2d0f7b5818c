/*
 * Passes every form call on a session window's thread to the scripted presenter, and also to a
 * display when there is one. ShowModal and MessageBox are counted as waits, per window and across
 * all windows. With a display, the display ends them. Without one, they run the thread's message
 * loop until a console act (Answer, CancelWaits) sets the form's modal result or the message
 * answer. message_ points at the request only while its MessageBox runs, and modal_ lists the
 * forms inside ShowModal. After EndModalRuns sets closing_, new dialogs return at once.
 */
#include "host/SessionPresenter.h"

#include <algorithm>

#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"
#include "platform/win/MessageLoop.h"
#include "presenters/scripted/FormDump.h"

namespace pelmora::host {

using namespace forms;

std::atomic<int> TSessionPresenter::waitingAnywhere_{0};
std::atomic<std::uint64_t> TSessionPresenter::begun_{0};

namespace {

std::optional<TModalResult> MessageAnswer(const std::string& act) {
  if (act == "Yes") return mrYes;
  if (act == "No") return mrNo;
  if (act == "OK") return mrOk;
  if (act == "Cancel") return mrCancel;
  return std::nullopt;
}

}  // namespace

TSessionPresenter::TSessionPresenter(std::function<void(const std::string&)> say,
                                     std::unique_ptr<ISessionDisplay> display)
    : say_(std::move(say)), display_(std::move(display)) {}

TSessionPresenter::~TSessionPresenter() = default;

// begun_ only ever grows. The Done guard lowers the two live counts even when wait throws, so
// AnyWaiting and Waiting drop back.
template <class Wait>
auto TSessionPresenter::Counted(Wait wait) {
  ++begun_;
  ++waitingAnywhere_;
  ++waiting_;
  struct Done {
    std::atomic<int>& window;
    ~Done() {
      --waitingAnywhere_;
      --window;
    }
  } counted{waiting_};
  return wait();
}

void TSessionPresenter::RunLoopUntil(const std::function<bool()>& done) {
  win::TMessageLoop* loop = win::TMessageLoop::Current();
  if (!loop) throw CommandError("a dialog waits on a thread without a message loop");
  while (!done()) loop->RunUntil(done, std::chrono::seconds(1));
}

void TSessionPresenter::Answer(const std::string& act) {
  if (message_) {
    auto answer = MessageAnswer(act);
    if (!answer) throw CommandError("a message box waits: answer Yes, No, OK or Cancel");
    EndMessage(*answer);
    return;
  }
  TForm* top = scripted_.TopForm();
  // Without a message box, the act goes to the top form only if that form is not docked (no parent
  // window) or a popup menu is open. Otherwise a band on top is refused.
  if (!top || (top->ParentWindow() != 0 && !scripted_.OpenMenu()))
    throw CommandError("no dialog is shown");
  Play(act);
}

void TSessionPresenter::EndMessage(TModalResult answer) {
  if (display_)
    display_->AnswerMessage(*message_, answer);
  else
    messageAnswer_ = answer;
}

void TSessionPresenter::Play(const std::string& act) {
  try {
    scripted_.Play(act);
  } catch (const scripted::EScriptError& error) {
    throw CommandError(error.what());
  }
}

void TSessionPresenter::CancelWaits() {
  if (message_) EndMessage(DismissedAnswer(message_->Buttons));
  // Only forms not yet answered become Cancel, so an answer already given stands.
  for (TForm* form : modal_)
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
}

void TSessionPresenter::EndModalRuns() {
  closing_ = true;
  CancelWaits();
}

std::vector<TForm*> TSessionPresenter::DockedForms() const {
  std::vector<TForm*> docked;
  for (TForm* form : scripted_.Shown())
    if (form->ParentWindow() != 0) docked.push_back(form);
  return docked;
}

std::string TSessionPresenter::Dump() {
  std::string text;
  for (TForm* form : scripted_.Shown()) text += scripted::DumpForm(*form);
  if (message_) text += "message box: " + com::ToUtf8(message_->Text) + "\n";
  return text;
}

void TSessionPresenter::Show(TForm& form) {
  scripted_.Show(form);
  if (display_) display_->Show(form);
  say_("shown: " + form.Name());
}

void TSessionPresenter::Hide(TForm& form) {
  scripted_.Hide(form);
  if (display_) display_->Hide(form);
}

TModalResult TSessionPresenter::ShowModal(TForm& form) {
  // While closing, a new dialog is marked Cancel without being shown or counted.
  if (closing_) {
    form.SetModalResult(mrCancel);
    return mrCancel;
  }
  scripted_.Show(form);
  modal_.push_back(&form);
  struct Unstack {
    std::vector<TForm*>& modal;
    TForm* form;
    // The form leaves modal_ however ShowModal ends, so CancelWaits never touches a finished wait.
    // FormDestroyed also removes a form destroyed mid-wait.
    ~Unstack() { std::erase(modal, form); }
  } unstack{modal_, &form};
  say_("dialog " + form.Name() + " waits for an answer (show prints it)");
  Counted([&] {
    if (display_)
      display_->ShowModal(form);
    else
      RunLoopUntil([&] { return form.ModalResult() != mrNone; });
  });
  say_("dialog " + form.Name() + " closed: " + ModalResultName(form.ModalResult()));
  return form.ModalResult();
}

void TSessionPresenter::Popup(TPopupMenu& menu, TPoint screenPos) {
  scripted_.Popup(menu, screenPos);
  if (display_) display_->Popup(menu, screenPos);
  std::string line = "menu " + menu.Name() + ":";
  for (const auto& item : menu.Items()) line += " \"" + com::ToUtf8(item->Caption) + "\"";
  say_(line);
}

TModalResult TSessionPresenter::MessageBox(const TMessageBoxRequest& request) {
  // While closing, the box is neither shown nor recorded; its dismissed answer comes back at once.
  if (closing_) return DismissedAnswer(request.Buttons);
  message_ = &request;
  // Cleared so an answer left from an earlier box cannot end this one at once.
  messageAnswer_.reset();
  say_("message \"" + com::ToUtf8(request.Text) + "\" waits for an answer");
  struct Forget {
    const TMessageBoxRequest*& message;
    // Clearing message_ on every exit stops Answer and Dump from seeing a box that no longer
    // waits.
    ~Forget() { message = nullptr; }
  } forget{message_};
  TModalResult answer = Counted([&] {
    // The display's box returns the answer itself; EndMessage reaches it through AnswerMessage.
    // Without a display, the loop runs until EndMessage sets messageAnswer_.
    if (display_) return display_->MessageBox(request);
    RunLoopUntil([&] { return messageAnswer_.has_value(); });
    return *messageAnswer_;
  });
  say_("message answered " + ModalResultName(answer));
  return answer;
}

bool TSessionPresenter::WindowBounds(win::HWND window, TRect& bounds) {
  // Positions come from the display when there is one, else from what the scripted presenter
  // records.
  return display_ ? display_->WindowBounds(window, bounds) : scripted_.WindowBounds(window, bounds);
}

TPoint TSessionPresenter::CursorPos() {
  return display_ ? display_->CursorPos() : scripted_.CursorPos();
}

void TSessionPresenter::Changed(TComponent& component, const char* property) {
  scripted_.Changed(component, property);
  if (display_) display_->Changed(component, property);
}

void TSessionPresenter::FormDestroyed(TForm& form) {
  std::erase(modal_, &form);
  scripted_.FormDestroyed(form);
  if (display_) display_->FormDestroyed(form);
}

}  // namespace pelmora::host
