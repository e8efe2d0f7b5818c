/*
 * Adapts the scripted presenter to a console session: forms and menus are shown through it and
 * announced through `say_`, while modal dialogs and message boxes block in WaitForUser, running
 * the window's message loop until an answer arrives or the window closes. Answer routes an act
 * either to the waiting message box, as one of four results, or to the top dialog through Play,
 * which turns script errors into CommandError. The static counters let other threads see that a
 * wait is running.
 */
#include "host/ConsolePresenter.h"

#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"
#include "platform/win/MessageLoop.h"
#include "presenters/scripted/FormDump.h"

namespace pelmora::host {

using namespace forms;

// Shared by every presenter: the waits running now, and the total of waits ever begun.
std::atomic<int> TConsolePresenter::waiting_{0};
std::atomic<std::uint64_t> TConsolePresenter::begun_{0};

namespace {

std::optional<TModalResult> MessageAnswer(const std::string& act) {
  if (act == "Yes") return mrYes;
  if (act == "No") return mrNo;
  if (act == "OK") return mrOk;
  if (act == "Cancel") return mrCancel;
  return std::nullopt;
}

}  // namespace

void TConsolePresenter::WaitForUser(const std::function<bool()>& done) {
  ++begun_;
  ++waiting_;
  // Its destructor decrements on every exit, including when the missing-loop check below throws.
  struct Done {
    ~Done() { --waiting_; }
  } counted;
  win::TMessageLoop* loop = win::TMessageLoop::Current();
  if (!loop) throw CommandError("a dialog waits on a thread without a message loop");
  // The outer loop repeats RunUntil in one-second slices until closing_ or done() holds.
  auto ended = [&] { return closing_ || done(); };
  while (!ended()) loop->RunUntil(ended, std::chrono::seconds(1));
}

void TConsolePresenter::Answer(const std::string& act) {
  if (message_) {
    auto answer = MessageAnswer(act);
    if (!answer) throw CommandError("a message box waits: answer Yes, No, OK or Cancel");
    messageAnswer_ = answer;
    return;
  }
  TForm* top = scripted_.TopForm();
  // With no form on top, or when the top form is docked in the browser (a band) and no menu is
  // open, there is no dialog to answer.
  if (!top || (top->ParentWindow() != 0 && !scripted_.OpenMenu()))
    throw CommandError("no dialog is shown");
  Play(act);
}

void TConsolePresenter::Play(const std::string& act) {
  try {
    scripted_.Play(act);
  } catch (const scripted::EScriptError& error) {
    throw CommandError(error.what());
  }
}

std::vector<TForm*> TConsolePresenter::DockedForms() const {
  std::vector<TForm*> docked;
  for (TForm* form : scripted_.Shown())
    if (form->ParentWindow() != 0) docked.push_back(form);
  return docked;
}

TConsolePresenter& ConsolePresenterOf(forms::IPresenter& presenter) {
  return dynamic_cast<TConsolePresenter&>(presenter);
}

std::string TConsolePresenter::Dump() {
  std::string text;
  for (TForm* form : scripted_.Shown()) text += scripted::DumpForm(*form);
  if (message_) text += "message box: " + com::ToUtf8(message_->Text) + "\n";
  return text;
}

void TConsolePresenter::Show(TForm& form) {
  scripted_.Show(form);
  say_("shown: " + form.Name());
}

void TConsolePresenter::Hide(TForm& form) { scripted_.Hide(form); }

TModalResult TConsolePresenter::ShowModal(TForm& form) {
  scripted_.Show(form);
  say_("dialog " + form.Name() + " waits for an answer (show prints it)");
  WaitForUser([&] { return form.ModalResult() != mrNone; });
  // A wait ended by the window closing leaves no result; it counts as Cancel.
  if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
  say_("dialog " + form.Name() + " closed: " + ModalResultName(form.ModalResult()));
  return form.ModalResult();
}

void TConsolePresenter::Popup(TPopupMenu& menu, TPoint screenPos) {
  scripted_.Popup(menu, screenPos);
  std::string line = "menu " + menu.Name() + ":";
  for (const auto& item : menu.Items()) line += " \"" + com::ToUtf8(item->Caption) + "\"";
  say_(line);
}

TModalResult TConsolePresenter::MessageBox(const TMessageBoxRequest& request) {
  // Forget, built just below, clears this pointer on every exit from the wait, so Answer and Dump
  // stop treating a message box as waiting.
  message_ = &request;
  messageAnswer_.reset();
  say_("message \"" + com::ToUtf8(request.Text) + "\" waits for an answer");
  struct Forget {
    const TMessageBoxRequest*& message;
    ~Forget() { message = nullptr; }
  } forget{message_};
  WaitForUser([&] { return messageAnswer_.has_value(); });
  // As with dialogs, a window that closed during the wait answers Cancel.
  if (!messageAnswer_) messageAnswer_ = mrCancel;
  say_("message answered " + ModalResultName(*messageAnswer_));
  return *messageAnswer_;
}

bool TConsolePresenter::WindowBounds(win::HWND window, TRect& bounds) {
  return scripted_.WindowBounds(window, bounds);
}

void TConsolePresenter::Changed(TComponent& component, const char* property) {
  scripted_.Changed(component, property);
}

void TConsolePresenter::FormDestroyed(TForm& form) { scripted_.FormDestroyed(form); }

}  // namespace pelmora::host
