/*
 * Builds a message box window on the GTK thread. The request's type picks the icon and the
 * fallback title, and its button set picks the labelled choices. Each button and the close box
 * route into Answer, which hands the result to the callback at most once. The window shows itself
 * on construction and hides when destroyed.
 */
#include "presenters/gtk/MessageWindow.h"

#include <vector>

#include "platform/com/WideText.h"

namespace pelmora::gtk {

using namespace forms;

namespace {

struct TChoice {
  const char* Label;
  TModalResult Result;
};

// mbOK, and any value the switch does not list, fall through to a single OK button; the underscore
// marks each label's mnemonic.
std::vector<TChoice> Choices(TMsgDlgButtons buttons) {
  switch (buttons) {
    case TMsgDlgButtons::mbOKCancel:
      return {{"_OK", mrOk}, {"_Cancel", mrCancel}};
    case TMsgDlgButtons::mbYesNo:
      return {{"_Yes", mrYes}, {"_No", mrNo}};
    case TMsgDlgButtons::mbYesNoCancel:
      return {{"_Yes", mrYes}, {"_No", mrNo}, {"_Cancel", mrCancel}};
    case TMsgDlgButtons::mbOK:
      break;
  }
  return {{"_OK", mrOk}};
}

const char* IconName(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtConfirmation:
      return "dialog-question";
    case TMsgDlgType::mtWarning:
      return "dialog-warning";
    case TMsgDlgType::mtError:
      return "dialog-error";
    case TMsgDlgType::mtInformation:
      break;
  }
  return "dialog-information";
}

const char* DefaultTitle(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtConfirmation:
      return "Confirm";
    case TMsgDlgType::mtWarning:
      return "Warning";
    case TMsgDlgType::mtError:
      return "Error";
    case TMsgDlgType::mtInformation:
      break;
  }
  return "Information";
}

}  // namespace

TMessageWindow::TMessageWindow(const TMessageBoxRequest& request,
                               std::function<void(TModalResult)> answer)
    : answer_(std::move(answer)) {
  // An empty caption falls back to a title from the type, e.g. mtWarning gives Warning.
  window_.set_title(request.Caption.empty() ? DefaultTitle(request.Type)
                                            : com::ToUtf8(request.Caption));
  window_.set_resizable(false);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
  body->set_margin(16);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(IconName(request.Type));
  icon->set_pixel_size(32);
  auto* text = Gtk::make_managed<Gtk::Label>(com::ToUtf8(request.Text));
  text->set_wrap(true);
  text->set_max_width_chars(60);
  text->set_xalign(0);
  row->append(*icon);
  row->append(*text);
  body->append(*row);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  buttons->set_halign(Gtk::Align::END);
  bool first = true;
  for (const TChoice& choice : Choices(request.Buttons)) {
    auto* button = Gtk::make_managed<Gtk::Button>(choice.Label, true);
    TModalResult result = choice.Result;
    button->signal_clicked().connect([this, result] { Answer(result); });
    buttons->append(*button);
    // The first choice (OK or Yes) becomes the default widget and takes the focus, so Enter
    // answers with it.
    if (first) {
      window_.set_default_widget(*button);
      button->grab_focus();
      first = false;
    }
  }
  body->append(*buttons);
  window_.set_child(*body);
  TModalResult closed = DismissedAnswer(request.Buttons);
  // Connected before the default handler and returning true, so GTK does not close the window
  // itself; it stays until the owner destroys this object.
  window_.signal_close_request().connect(
      [this, closed] {
        Answer(closed);
        return true;
      },
      false);
  window_.present();
}

TMessageWindow::~TMessageWindow() { window_.hide(); }

void TMessageWindow::Answer(TModalResult result) {
  // answer_ is emptied before the call, so a second click or close after the first answer does
  // nothing.
  if (!answer_) return;
  auto answer = std::move(answer_);
  answer_ = nullptr;
  answer(result);
}

}  // namespace pelmora::gtk
