/*
 * Plays script steps against forms and records what the forms do. Steps wait in queue_: Play
 * drains it at once, ShowModal takes steps while its form has no modal result, and MessageBox
 * takes an answer only when one is at the head of the queue. Run finds the target form and control
 * and acts by kind; menu acts depend on Popup setting openMenu_ while the control opens its menu.
 * shown_ and modal_ track the forms, and TopForm prefers the innermost modal form. Typed text is
 * wiped after use and when the presenter is destroyed with steps still queued.
 */
#include "presenters/scripted/ScriptedPresenter.h"

#include <algorithm>

#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Secret.h"
#include "presenters/scripted/TextCanvas.h"

namespace pelmora::scripted {

using namespace forms;

namespace {

struct TNamedKey {
  const char* name;
  TKey key;
};
// The key names the key act accepts.
constexpr TNamedKey kKeys[] = {{"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},
                               {"Space", VK_SPACE},  {"Delete", VK_DELETE}, {"Up", VK_UP},
                               {"Down", VK_DOWN},    {"Apps", VK_APPS},     {"Back", VK_BACK}};

// Names are checked first, then a word of digits only is taken as a key number, so "13" gives key
// 13; any other word is an error.
TKey KeyOf(const std::string& name) {
  for (const TNamedKey& named : kKeys)
    if (name == named.name) return named.key;
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
    return static_cast<TKey>(std::stoi(name));
  throw EScriptError("unknown key " + name);
}

// A name other than OK, Cancel, Yes or No becomes mrNone, which no button set offers, so it fails
// like an answer the box lacks; for example "Yes" for mbOKCancel fails.
TModalResult AnswerOf(const std::string& name, TMsgDlgButtons buttons) {
  TModalResult answer = name == "OK"       ? mrOk
                        : name == "Cancel" ? mrCancel
                        : name == "Yes"    ? mrYes
                        : name == "No"     ? mrNo
                                           : mrNone;
  bool offered = false;
  switch (buttons) {
    case TMsgDlgButtons::mbOK:
      offered = answer == mrOk;
      break;
    case TMsgDlgButtons::mbOKCancel:
      offered = answer == mrOk || answer == mrCancel;
      break;
    case TMsgDlgButtons::mbYesNo:
      offered = answer == mrYes || answer == mrNo;
      break;
    case TMsgDlgButtons::mbYesNoCancel:
      offered = answer == mrYes || answer == mrNo || answer == mrCancel;
      break;
  }
  if (!offered) throw EScriptError("the message box offers no answer " + name);
  return answer;
}

// Relies on TMsgDlgType's declared order matching this table.
const char* TypeName(TMsgDlgType type) {
  static const char* const kNames[] = {"information", "confirmation", "warning", "error"};
  return kNames[static_cast<int>(type)];
}

// Casts to the kind the act needs, or fails naming the component and the kind that was expected.
template <class T>
T& Expect(TComponent& component, const char* what) {
  auto* typed = dynamic_cast<T*>(&component);
  if (!typed) throw EScriptError(component.Name() + " is not " + what);
  return *typed;
}

// The control methods return false when they could not act; this turns that into a script error.
void Require(bool done, const TControl& control) {
  if (!done) throw EScriptError(control.Name() + " cannot take the act (hidden or disabled)");
}

// An index wins over text; text is looked up with IndexOf, and a position outside the items is an
// error either way.
int ItemIndex(const TItemList& items, const TScriptStep& step, const std::string& where) {
  int index = step.Index >= 0 ? step.Index : items.IndexOf(step.Text);
  if (index < 0 || index >= items.Count())
    throw EScriptError(where + " has no item " +
                       (step.Index >= 0 ? "#" + std::to_string(step.Index) : Quote(step.Text)));
  return index;
}

}  // namespace

// Clears the text of every step still queued, including text meant for typing.
TScriptedPresenter::~TScriptedPresenter() {
  for (TScriptStep& step : queue_) WipeText(step.Text);
}

void TScriptedPresenter::Queue(const std::string& script) {
  // Appends after any steps already queued.
  for (TScriptStep& step : ParseScript(script)) queue_.push_back(std::move(step));
}

// Each step is taken off the queue before it runs, so a modal run that starts inside Run takes the
// following steps from the same queue.
void TScriptedPresenter::Play(const std::string& script) {
  Queue(script);
  while (!queue_.empty()) {
    TScriptStep step = std::move(queue_.front());
    queue_.pop_front();
    Run(step);
  }
}

std::string TScriptedPresenter::LogText() const {
  std::string text;
  for (const std::string& line : log_) text += line + "\n";
  return text;
}

// The innermost modal form comes first, then the most recently shown form; null when nothing is
// shown.
TForm* TScriptedPresenter::TopForm() const {
  if (!modal_.empty()) return modal_.back();
  return shown_.empty() ? nullptr : shown_.back();
}

// A named form is searched only among the shown forms, and the first with that name wins.
TForm& TScriptedPresenter::TargetForm(const TScriptStep& step) const {
  if (step.Form.empty()) {
    if (TForm* top = TopForm()) return *top;
    throw EScriptError("no form is shown");
  }
  for (TForm* form : shown_)
    if (form->Name() == step.Form) return *form;
  throw EScriptError("no shown form is named " + step.Form);
}

void TScriptedPresenter::Run(TScriptStep& step) {
  // Answers are taken by MessageBox straight from the queue, so reaching one here means no box was
  // waiting.
  if (step.Kind == TActKind::Answer) throw EScriptError("no message box is waiting for an answer");
  TForm& form = TargetForm(step);
  // Every act but Pick closes an open menu, so a pick must come right after the act that opened
  // the menu.
  if (step.Kind != TActKind::Pick) openMenu_ = nullptr;
  TControl* control = nullptr;
  if (!step.Control.empty()) {
    control = form.Find<TControl>(step.Control);
    if (!control) throw EScriptError(form.Name() + " has no control " + step.Control);
  }
  switch (step.Kind) {
    case TActKind::Click:
      Require(control->Click(), *control);
      break;
    case TActKind::DoubleClick:
      // On a list with a row given, the row is double-clicked; otherwise the control itself is.
      if (auto* list = dynamic_cast<TListBox*>(control);
          list && (step.Index >= 0 || !step.Text.empty()))
        Require(list->DoubleClickItem(ItemIndex(list->Items(), step, list->Name())), *list);
      else
        Require(control->DoubleClick(), *control);
      break;
    case TActKind::Choose:
      if (auto* list = dynamic_cast<TListBox*>(control)) {
        Require(list->Select(ItemIndex(list->Items(), step, list->Name())), *list);
      } else {
        auto& combo = Expect<TComboBox>(*control, "a list or a combo box");
        Require(combo.Choose(ItemIndex(combo.Items(), step, combo.Name())), combo);
      }
      break;
    case TActKind::Check:
    case TActKind::Uncheck: {
      auto& box = Expect<TCheckBox>(*control, "a check box");
      // Clicks only when the box is not already in the wanted state, so checking a checked box
      // does nothing.
      if (box.Checked() != (step.Kind == TActKind::Check)) Require(box.Click(), box);
      break;
    }
    case TActKind::Type: {
      auto& edit = Expect<TEdit>(*control, "an edit");
      // The text is moved into the edit, and whatever remains in the step is wiped before any
      // error is raised.
      bool typed = edit.Type(std::move(step.Text));
      WipeText(step.Text);
      Require(typed, edit);
      break;
    }
    case TActKind::Focus:
      Require(control->CanAct() && control->CanFocus(), *control);
      form.SetActiveControl(control);
      break;
    case TActKind::Menu: {
      // ContextPopup is expected to reach Popup, which sets openMenu_; the pick then runs with the
      // same text or index, and openMenu_ stays set because the new step's kind is Pick.
      Require(control->ContextPopup(cursor_), *control);
      if (!openMenu_) throw EScriptError(control->Name() + " opened no menu");
      TScriptStep pick = step;
      pick.Kind = TActKind::Pick;
      Run(pick);
      break;
    }
    case TActKind::Pick: {
      TPopupMenu* menu = openMenu_;
      openMenu_ = nullptr;
      if (!menu) throw EScriptError("no menu is open");
      int index = step.Index >= 0 ? step.Index : menu->IndexOf(step.Text);
      if (index < 0 || index >= static_cast<int>(menu->Items().size()))
        throw EScriptError(menu->Name() + " has no entry " + Quote(step.Text));
      // Logged before the entry runs, so the pick appears ahead of whatever the entry's handler
      // logs.
      log_.push_back("pick " + Quote(menu->Items()[index]->Caption));
      if (!menu->Pick(index)) throw EScriptError("the entry cannot be picked");
      break;
    }
    case TActKind::Key:
      form.KeyDown(KeyOf(com::ToUtf8(step.Text)));
      break;
    case TActKind::Close:
      form.Close();
      break;
    case TActKind::Answer:
      break;
  }
}

// Setting a window again replaces its earlier rectangle.
void TScriptedPresenter::SetWindowBounds(win::HWND window, TRect bounds) {
  windows_[window] = bounds;
}

// A form is listed once however often it is shown, but each show is logged.
void TScriptedPresenter::Show(TForm& form) {
  if (std::find(shown_.begin(), shown_.end(), &form) == shown_.end()) shown_.push_back(&form);
  log_.push_back("show " + form.Name());
}

void TScriptedPresenter::Hide(TForm& form) {
  Forget(form);
  log_.push_back("hide " + form.Name());
}

// Also drops the open menu when it belongs to this form.
void TScriptedPresenter::Forget(TForm& form) {
  std::erase(shown_, &form);
  if (openMenu_ && openMenu_->Form() == &form) openMenu_ = nullptr;
}

// Runs queued steps until the form has a modal result. When the queue is empty the form is closed
// as by its close box, and if that left no result it is cancelled. The form leaves modal_ both on
// return and when a step throws.
TModalResult TScriptedPresenter::ShowModal(TForm& form) {
  modal_.push_back(&form);
  if (std::find(shown_.begin(), shown_.end(), &form) == shown_.end()) shown_.push_back(&form);
  log_.push_back("modal " + form.Name());
  try {
    while (form.ModalResult() == mrNone) {
      if (queue_.empty()) {
        ranOut_ = true;
        log_.push_back("script ran out in " + form.Name());
        form.Close();
        if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
        break;
      }
      TScriptStep step = std::move(queue_.front());
      queue_.pop_front();
      Run(step);
    }
  } catch (...) {
    std::erase(modal_, &form);
    throw;
  }
  std::erase(modal_, &form);
  log_.push_back("modal " + form.Name() + " -> " + ModalResultName(form.ModalResult()));
  return form.ModalResult();
}

// Only records the menu and logs its entries; the next act decides what happens to it.
void TScriptedPresenter::Popup(TPopupMenu& menu, TPoint screenPos) {
  openMenu_ = &menu;
  std::string line = "menu " + menu.Name() + " at " + std::to_string(screenPos.X) + "," +
                     std::to_string(screenPos.Y) + ":";
  for (const auto& item : menu.Items()) line += " " + Quote(item->Caption);
  log_.push_back(line);
}

// Without an answer at the head of the queue the box gets Yes when it offers Yes and No, and OK
// otherwise.
TModalResult TScriptedPresenter::MessageBox(const TMessageBoxRequest& request) {
  TModalResult answer;
  if (!queue_.empty() && queue_.front().Kind == TActKind::Answer) {
    answer = AnswerOf(com::ToUtf8(queue_.front().Text), request.Buttons);
    queue_.pop_front();
  } else {
    bool yesNo = request.Buttons == TMsgDlgButtons::mbYesNo ||
                 request.Buttons == TMsgDlgButtons::mbYesNoCancel;
    answer = yesNo ? mrYes : mrOk;
  }
  log_.push_back(std::string("message ") + TypeName(request.Type) + " " + Quote(request.Text) +
                 " -> " + ModalResultName(answer));
  return answer;
}

// False for a window whose bounds were never set.
bool TScriptedPresenter::WindowBounds(win::HWND window, TRect& bounds) {
  auto at = windows_.find(window);
  if (at == windows_.end()) return false;
  bounds = at->second;
  return true;
}

void TScriptedPresenter::Changed(TComponent&, const char*) {}

// Drops the form from every list, so no pointer to it is kept.
void TScriptedPresenter::FormDestroyed(TForm& form) {
  Forget(form);
  std::erase(modal_, &form);
}

}  // namespace pelmora::scripted
