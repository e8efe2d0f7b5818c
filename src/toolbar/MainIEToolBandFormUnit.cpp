/*
 * Builds the toolbar band's form from an agent automation object and keeps its buttons in step
 * with it. The constructor sets up the bar and calls Create, which makes the agent, hands it the
 * band's browser and adds one button per action. OnShow then posts the activation message to the
 * form's own window. That message comes back through onActivation to Activation and Refresh, which
 * take captions, hints, enabled and checked states from the agent. Clicks run an action or
 * sub-action on the agent and refresh afterwards, and agent failures become exceptions through
 * Check.
 */
#include "toolbar/MainIEToolBandFormUnit.h"

#include "common/ErrorReport.h"
#include "platform/com/ClassObjects.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/WideText.h"
#include "toolbar/IEBandRegistry.h"
#include "toolbar/IEToolBandUnit.h"
#include "toolbar/ToolbarSiteCodes.h"

namespace pelmora {

using namespace forms;

namespace {

// A failed member of the automation object becomes an error in the form,
// with the description the object left.
void Check(HRESULT hr) {
  if (com::Succeeded(hr)) return;
  auto info = com::GetErrorInfo();
  // The description left by the failing call is preferred; without one, the HRESULT's name is
  // used.
  std::string message = info ? com::ToUtf8(info->Description) : com::HResultName(hr);
  throw com::OleException(message, hr);
}

TToolButtonStyle StyleOf(PMActionType type) {
  switch (type) {
    case atCheck:
      return TToolButtonStyle::tbsCheck;
    case atMenu:
      return TToolButtonStyle::tbsDropDown;
    default:
      // Any other action type, atButton included, is a plain button.
      return TToolButtonStyle::tbsButton;
  }
}

}  // namespace

TBitmap LoadActionIcon(const std::u16string& name) {
  // Only the name is set, converted to UTF-8.
  TBitmap icon;
  icon.Name = com::ToUtf8(name);
  return icon;
}

TDxIEToolBandForm::TDxIEToolBandForm(TIEBand& band, win::HWND parentWindow)
    : TIEBandForm("DxIEToolBandForm", band, parentWindow),
      DxMngToolBar(Add<TToolBar>("DxMngToolBar")),
      HotImageList(AddComponent<TImageList>("HotImageList")),
      ImageList(AddComponent<TImageList>("ImageList")) {
  SetClientSize(268, kToolBandHeight);
  // Never shown on the borderless band, the caption names its window to
  // window lists and screen readers.
  SetCaption(com::ToWide(TIEToolbar::kBandCaption));
  DxMngToolBar.SetAlign(TAlign::alLeft);
  DxMngToolBar.SetAutoSize(true);
  DxMngToolBar.SetButtonWidth(kToolButtonWidth);
  DxMngToolBar.SetFlat(true);
  DxMngToolBar.SetList(true);
  DxMngToolBar.SetImages(&ImageList);
  DxMngToolBar.SetHotImages(&HotImageList);
  DxMngToolBar.SetShowCaptions(false);
  // Posting rather than calling defers the first Refresh until the message loop dispatches the
  // message to the form's window.
  OnShow = [this](TComponent&) { win::PostMessage(Handle(), kBandActivationMessage, 0, 1); };
  try {
    Guarded(site::kToolbarCreation, [&] { Create(); });
  } catch (const std::exception& error) {
    // The form appears all the same, with the buttons made so far.
    HandleException(error);
  }
  Show();
}

// Runs before the base form and its components are destroyed, so the agent is released first.
TDxIEToolBandForm::~TDxIEToolBandForm() { agent_.reset(); }

void TDxIEToolBandForm::Create() {
  // Set before the agent is made, so activation still works when agent creation fails; Refresh
  // then finds no agent and returns at once.
  onActivation = [this](TIEBandForm&, bool active) { Activation(active); };
  com::ComPtr<IPMAgent> agent;
  Check(com::CoCreateInstance(CLASS_PMAgent, agent));
  agent_ = agent;
  Check(agent_->put_Window(Band().Browser().get()));
  std::int32_t count = 0;
  Check(agent_->get_ActionCount(&count));
  // Each new button goes to the front, so the last action is made first.
  for (std::int32_t index = count - 1; index >= 0; --index) AddButton(index);
}

void TDxIEToolBandForm::AddButton(std::int32_t index) {
  PMActionType type = atButton;
  WideString icon, grayIcon;
  Check(agent_->GetActionData(index, &type, &icon, &grayIcon));
  // Both image lists gain one entry per button, so the gray icon lands at the same index in
  // ImageList as the hot one.
  int image = HotImageList.Add(LoadActionIcon(icon));
  ImageList.Add(LoadActionIcon(grayIcon));

  auto& button = DxMngToolBar.Add<TToolButton>("ToolButton" + std::to_string(index));
  DxMngToolBar.SetChildIndex(button, 0);
  // The action index travels in Tag, and ButtonClick passes it to ExecuteAction.
  button.Tag = index;
  button.SetImageIndex(image);
  button.OnMouseMove = [this](TComponent& sender, TShiftState, int, int) {
    ControlMouseMove(static_cast<TControl&>(sender));
  };
  button.SetStyle(StyleOf(type));
  if (type == atButton || type == atCheck) {
    button.OnClick = [this](TComponent& sender) { ButtonClick(sender); };
  } else if (type == atMenu) {
    button.OnClick = [this](TComponent& sender) { DropDownClick(sender); };
    auto& menu = AddComponent<TPopupMenu>("ActionMenu" + std::to_string(index));
    menu.OnPopup = [this](TComponent&) { HideHint(); };
    std::int32_t subCount = 0;
    Check(agent_->get_SubActionCount(index, &subCount));
    for (int position = 0; position < subCount; ++position) {
      TMenuItem& item =
          menu.Add(u"", [this, index, position](TComponent&) { MenuItemClick(index, position); });
      item.Tag = index;
    }
    button.SetDropdownMenu(&menu);
  }
  // Buttons sit side by side in action order; the bar is as wide as they are.
  for (int p = 0; p < DxMngToolBar.ButtonCount(); ++p) {
    // Laid out again after every insertion, because the new front button shifted the others one
    // place right.
    DxMngToolBar.Button(p).SetBounds({p * kToolButtonWidth, 0, kToolButtonWidth, kToolBandHeight});
  }
  DxMngToolBar.SetBounds({0, 0, DxMngToolBar.ButtonCount() * kToolButtonWidth, kToolBandHeight});
}

void TDxIEToolBandForm::Refresh() {
  Guarded(site::kToolbarRefresh, [&] {
    if (!agent_) return;
    for (int p = 0; p < DxMngToolBar.ButtonCount(); ++p) {
      TToolButton& button = DxMngToolBar.Button(p);
      WideString caption, hint;
      WordBool enabled, checked;
      Check(agent_->GetActionState(p, &caption, &hint, &enabled, &checked));
      button.SetCaption(caption);
      button.SetHint(hint);
      button.SetEnabled(static_cast<bool>(enabled));
      if (button.Style() == TToolButtonStyle::tbsCheck) button.SetDown(static_cast<bool>(checked));
      if (TPopupMenu* menu = button.DropdownMenu()) {
        for (std::size_t j = 0; j < menu->Items().size(); ++j) {
          WideString itemCaption, itemHint;
          Check(
              agent_->GetSubActionState(p, static_cast<std::int32_t>(j), &itemCaption, &itemHint));
          menu->Items()[j]->Caption = itemCaption;
          menu->Items()[j]->Hint = itemHint;
        }
      }
    }
  });
}

void TDxIEToolBandForm::RunThenRefresh(const std::function<void()>& action) {
  // A failed action refreshes too: a check button has toggled itself and
  // must show the agent's state again before the error is reported.
  std::exception_ptr failure;
  try {
    action();
  } catch (...) {
    failure = std::current_exception();
  }
  Refresh();
  if (failure) std::rethrow_exception(failure);
}

void TDxIEToolBandForm::ButtonClick(TComponent& sender) {
  HideHint();
  if (!agent_) return;
  RunThenRefresh([&] { Check(agent_->ExecuteAction(static_cast<std::int32_t>(sender.Tag))); });
}

void TDxIEToolBandForm::DropDownClick(TComponent& sender) {
  Guarded(site::kToolbarDropDownClick, [&] {
    HideHint();
    auto& button = static_cast<TToolButton&>(sender);
    if (!button.DropdownMenu()) return;
    // The menu opens under the button when the form's place is known.
    TPoint at;
    TRect bounds;
    if (ScreenBoundsOf(Handle(), bounds)) {
      // Example: a form at screen (100, 50), a bar at (0, 0) and a button at Left 46, Top 0,
      // Height 22 give (146, 72), the button's lower left corner.
      at = {bounds.Left + DxMngToolBar.Left() + button.Left(),
            bounds.Top + DxMngToolBar.Top() + button.Top() + button.Height()};
    } else if (IPresenter* presenter = FindPresenter()) {
      at = presenter->CursorPos();
    }
    button.DropdownMenu()->Popup(at);
  });
}

void TDxIEToolBandForm::MenuItemClick(std::int32_t index, int position) {
  if (!agent_) return;
  RunThenRefresh([&] { Check(agent_->ExecuteSubAction(index, position)); });
}

void TDxIEToolBandForm::Activation(bool active) {
  Guarded(site::kToolbarActivation, [&] {
    // Deactivation changes nothing; each activation re-reads every action's state.
    if (active) Refresh();
  });
}

// Returns the hint Refresh set from the agent, so the popup shows the agent's text.
std::u16string TDxIEToolBandForm::GetControlHint(TControl& control) { return control.Hint(); }

}  // namespace pelmora
