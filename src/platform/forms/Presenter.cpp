/*
 * Keeps the registered presenters and routes message boxes, window bounds and error reports
 * through them. A thread-local presenter comes before the process-wide atomic one.
 * TScopedPresenter saves and restores the thread slot, so scopes nest. HandleException shows an
 * error as a box, or writes it to stderr when no presenter exists.
 */
#include "platform/forms/Presenter.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "platform/com/WideText.h"
#include "platform/forms/Events.h"
#include "platform/forms/FormsError.h"

namespace pelmora::forms {

namespace {
std::atomic<IPresenter*> processPresenter{nullptr};
thread_local IPresenter* threadPresenter = nullptr;
}  // namespace

void SetProcessPresenter(IPresenter* presenter) { processPresenter = presenter; }

void SetThreadPresenter(IPresenter* presenter) { threadPresenter = presenter; }

IPresenter* FindPresenter() { return threadPresenter ? threadPresenter : processPresenter.load(); }

IPresenter& CurrentPresenter() {
  IPresenter* presenter = FindPresenter();
  if (!presenter) throw EFormsError("no presenter is registered to show forms");
  return *presenter;
}

// Remembers the previous thread presenter so the destructor can put it back. Nested scopes
// therefore unwind in reverse order.
TScopedPresenter::TScopedPresenter(IPresenter& presenter) : previous_(threadPresenter) {
  threadPresenter = &presenter;
}

TScopedPresenter::~TScopedPresenter() { threadPresenter = previous_; }

// mbOKCancel and mbYesNoCancel fall to default and answer mrCancel.
TModalResult DismissedAnswer(TMsgDlgButtons buttons) {
  switch (buttons) {
    case TMsgDlgButtons::mbYesNo:
      return mrNo;
    case TMsgDlgButtons::mbOK:
      return mrOk;
    default:
      return mrCancel;
  }
}

bool ScreenBoundsOf(win::HWND window, TRect& bounds) {
  IPresenter* presenter = FindPresenter();
  // A zero handle fails without asking the presenter.
  return window != 0 && presenter && presenter->WindowBounds(window, bounds);
}

TModalResult MessageDlg(const std::u16string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        win::HWND owner) {
  TMessageBoxRequest request;
  request.Owner = owner;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  return CurrentPresenter().MessageBox(request);
}

void HandleException(const std::exception& error) {
  std::u16string text = com::ToWide(error.what());
  // Ensures a final period: "disk full" becomes "disk full.", and an empty message becomes ".".
  if (text.empty() || text.back() != u'.') text += u'.';
  IPresenter* presenter = FindPresenter();
  if (!presenter) {
    // Nobody to show it to: the error still must not vanish.
    std::fprintf(stderr, "pelmora: %s\n", com::ToUtf8(text).c_str());
    return;
  }
  TMessageBoxRequest request;
  request.Text = std::move(text);
  request.Type = TMsgDlgType::mtError;
  try {
    presenter->MessageBox(request);
  } catch (const EPresenterError&) {
    throw;
  } catch (...) {
    // A box that cannot be shown must not take the form down with it.
  }
}

}  // namespace pelmora::forms
