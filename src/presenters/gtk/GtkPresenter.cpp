#include "presenters/gtk/GtkPresenter.h"

#include <atomic>
#include <chrono>
#include <sstream>

#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"
#include "platform/win/ScreenMetrics.h"
#include "platform/win/WindowMessages.h"
#include "presenters/gtk/Docking.h"
#include "presenters/gtk/FormView.h"
#include "presenters/gtk/MessageWindow.h"
#include "presenters/gtk/Surfaces.h"
#include "presenters/gtk/X11Screen.h"

namespace pelmora::gtk {

using namespace forms;

namespace {

// Modal runs turn the loop in slices so a form that went away ends them.
constexpr std::chrono::milliseconds kModalSlice{200};
// How long a window manager takes to map a window again, in milliseconds.
constexpr unsigned int kRemapSettle = 150;

// The form shown at its designed place, or centred on the screen.
void PlaceWindow(Gtk::Window& window, TForm& form) {
  if (form.Position() == TPosition::poDesigned) {
    if (form.Left() != 0 || form.Top() != 0) MoveWindow(window, {form.Left(), form.Top()});
    return;
  }
  TRect screen = ScreenRect();
  MoveWindow(window, {screen.Left + (screen.Width - form.Width()) / 2,
                      screen.Top + (screen.Height - form.Height()) / 2});
}

}  // namespace

struct TGtkPresenter::TShown {
  std::unique_ptr<TFormView> View;
  win::TMessageLoop* Loop = nullptr;
  // Cleared on the window thread when the form goes; acts still in the
  // loop's queue then find it cleared and do nothing.
  std::shared_ptr<std::atomic<bool>> Alive = std::make_shared<std::atomic<bool>>(true);
  int Blocked = 0;  // modal runs of other forms of the same browser window
  // The browser window the form is docked to (a band's bar) or kept above.
  win::HWND DockedTo = 0;
  win::HWND Parent = 0;
  win::HWND Owner = 0;
  int Height = 0;  // the form's, as last shown
  bool Panel = false;  // shown as a panel (beside a maximized browser window)
  sigc::connection Layout;

  ~TShown() { Layout.disconnect(); }
};

TGtkPresenter::TGtkPresenter() = default;

TGtkPresenter::~TGtkPresenter() {
  thread_.Invoke([this] { shown_.clear(); });
}

void TGtkPresenter::BindBrowserWindow(win::HWND window, unsigned long xid, MakeRoom makeRoom) {
  thread_.Invoke([&] {
    browsers_[window] = {xid, std::move(makeRoom), false};
    // Dialogs placed beside a browser window keep to the desktop's screen.
    TRect screen = ScreenRect();
    if (screen.Width > 0 && screen.Height > 0)
      win::SetVirtualScreen({screen.Left, screen.Top, screen.Width, screen.Height});
    for (auto& [form, shown] : shown_)
      if (shown->View->Window().get_visible()) Attach(*shown);
  });
}

void TGtkPresenter::BrowserMoved(win::HWND window) {
  thread_.Invoke([&] {
    for (auto& [form, shown] : shown_)
      if (shown->DockedTo == window && shown->View->Window().get_visible()) Attach(*shown);
  });
}

unsigned long TGtkPresenter::BrowserXid(win::HWND window) const {
  auto at = browsers_.find(window);
  return at == browsers_.end() ? 0 : at->second.Xid;
}

void TGtkPresenter::Dock(TShown& shown, TBrowser& browser) {
  Gtk::Window& window = shown.View->Window();
  SetTransientFor(window, browser.Xid);
  // The window as the user sees it: the bar clears the window manager's
  // title bar too, not only the browser's own window.
  TRect frame;
  if (!XFrameBounds(browser.Xid, frame)) return;
  int height = window.get_height() > 0 ? window.get_height() : shown.Height;
  TDockPlan plan = PlanDocking(frame, height, ScreenRect(), XWindowMaximized(browser.Xid));
  ReserveTopStrip(window, plan.Reserve ? std::optional<TRect>(
                                             TRect{plan.Bar.X, plan.Bar.Y, frame.Width, height})
                                       : std::nullopt);
  if (plan.Reserve != shown.Panel) {
    shown.Panel = plan.Reserve;
    if (!window.get_visible()) {
      SetPanelType(window, shown.Panel);
    } else {
      // The window manager reads the type only when the window is mapped:
      // it is mapped again, once GTK is done with what it does now.
      TForm* form = &shown.View->Form();
      Glib::signal_idle().connect_once([this, form] {
        TShown* again = Find(*form);
        if (!again || !again->View->Window().get_visible()) return;
        Gtk::Window& shownWindow = again->View->Window();
        shownWindow.hide();
        SetPanelType(shownWindow, again->Panel);
        shownWindow.present();
        // The window manager places a window it maps anew: the bar goes
        // back to its place once it has.
        Glib::signal_timeout().connect_once(
            [this, form] {
              if (TShown* mapped = Find(*form)) Attach(*mapped);
            },
            kRemapSettle);
      });
    }
  }
  MoveWindow(window, plan.Bar);
  if (!plan.Browser) {
    browser.Asked = false;
  } else if (browser.Room && !browser.Asked) {
    browser.Asked = true;
    browser.Room(*plan.Browser);
  }
}

void TGtkPresenter::Attach(TShown& shown) {
  Gtk::Window& window = shown.View->Window();
  if (auto docked = browsers_.find(shown.DockedTo); docked != browsers_.end()) {
    Dock(shown, docked->second);
  } else if (unsigned long owner = BrowserXid(shown.Owner)) {
    SetTransientFor(window, owner);
  }
}

namespace {

// The browser windows of this thread are closing (EndModalRuns).
thread_local bool windowsClosing = false;

}  // namespace

void TGtkPresenter::EndModalRuns() { windowsClosing = true; }

win::TMessageLoop& TGtkPresenter::LoopOrThrow() {
  win::TMessageLoop* loop = win::TMessageLoop::Current();
  if (!loop) throw EFormsError("forms can only be shown from a thread with a message loop");
  return *loop;
}

TGtkPresenter::TShown* TGtkPresenter::Find(TForm& form) {
  auto at = shown_.find(&form);
  return at == shown_.end() ? nullptr : at->second.get();
}

void TGtkPresenter::Show(TForm& form) {
  win::TMessageLoop& loop = LoopOrThrow();
  TSurfaces surfaces;
  RenderSurfaces(form, surfaces);
  win::HWND dockedTo = form.ParentWindow() ? win::GetRootWindow(form.ParentWindow()) : 0;
  thread_.Invoke([&] {
    std::unique_ptr<TShown>& shown = shown_[&form];
    if (!shown) {
      shown = std::make_unique<TShown>();
      shown->Loop = &loop;
      auto alive = shown->Alive;
      shown->View = std::make_unique<TFormView>(form, [&loop, alive](std::function<void()> act) {
        loop.Post([alive, act = std::move(act)] {
          if (*alive) act();
        });
      });
    }
    shown->DockedTo = dockedTo;
    shown->Parent = form.ParentWindow();
    shown->Owner = form.OwnerWindow();
    shown->Height = form.Height();
    shown->View->Build(surfaces);
    Gtk::Window& window = shown->View->Window();
    window.set_sensitive(shown->Blocked == 0);
    // Known before the window is mapped, the owner lets the window manager
    // place and stack the window as the browser's.
    gtk_widget_realize(GTK_WIDGET(window.gobj()));
    // Realized, the widgets measure their texts at the desktop's font.
    shown->View->Place();
    // A bar belongs to its browser window: no entry of its own in task bars.
    if (dockedTo) KeepOffTaskbar(window);
    if (dockedTo && !shown->Layout.connected()) {
      // The bar's height is known once GTK has laid it out: dock it again then.
      shown->Layout = window.get_surface()->signal_layout().connect([this, &form](int, int) {
        if (TShown* laidOut = Find(form)) Attach(*laidOut);
      });
    }
    Attach(*shown);
    window.present();
    if (BrowserXid(dockedTo))
      Attach(*shown);
    else
      PlaceWindow(window, form);
  });
}

void TGtkPresenter::Hide(TForm& form) {
  thread_.Invoke([&] {
    if (TShown* shown = Find(form)) shown->View->Window().hide();
  });
}

void TGtkPresenter::SetOthersSensitive(win::HWND owner, const TForm* except, bool sensitive) {
  for (auto& [other, shown] : shown_) {
    if (other == except || other->OwnerWindow() != owner) continue;
    shown->Blocked += sensitive ? -1 : 1;
    shown->View->Window().set_sensitive(shown->Blocked == 0);
  }
}

TModalResult TGtkPresenter::ShowModal(TForm& form) {
  win::TMessageLoop& loop = LoopOrThrow();
  Show(form);
  std::shared_ptr<std::atomic<bool>> alive;
  thread_.Invoke([&] {
    SetOthersSensitive(form.OwnerWindow(), &form, false);
    alive = Find(form)->Alive;
  });
  auto ended = [&] { return !*alive || form.ModalResult() != mrNone || windowsClosing; };
  while (!ended()) loop.RunUntil(ended, kModalSlice);
  if (!*alive) throw EFormsError("the form went away during its modal run");
  if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
  thread_.Invoke([&] { SetOthersSensitive(form.OwnerWindow(), &form, true); });
  return form.ModalResult();
}

void TGtkPresenter::Popup(TPopupMenu& menu, TPoint screenPos) {
  thread_.Invoke([&] {
    TShown* shown = menu.Form() ? Find(*menu.Form()) : nullptr;
    if (!shown) throw EFormsError("a menu opens only over its shown form");
    shown->View->OpenMenu(menu, screenPos);
  });
}

TModalResult TGtkPresenter::MessageBox(const TMessageBoxRequest& request) {
  win::TMessageLoop& loop = LoopOrThrow();
  auto answer = std::make_shared<TModalResult>(mrNone);
  std::unique_ptr<TMessageWindow> window;
  thread_.Invoke([&] {
    window = std::make_unique<TMessageWindow>(request, [&loop, answer](TModalResult result) {
      loop.Post([answer, result] { *answer = result; });
    });
    SetOthersSensitive(request.Owner, nullptr, false);
  });
  {
    std::lock_guard lock(messagesLock_);
    messages_[&request] = answer;
  }
  auto answered = [&] { return *answer != mrNone || windowsClosing; };
  while (!answered()) loop.RunUntil(answered, kModalSlice);
  if (*answer == mrNone) *answer = mrCancel;
  {
    std::lock_guard lock(messagesLock_);
    messages_.erase(&request);
  }
  thread_.Invoke([&] {
    SetOthersSensitive(request.Owner, nullptr, true);
    window.reset();
  });
  return *answer;
}

void TGtkPresenter::AnswerMessageBox(const TMessageBoxRequest& request, TModalResult answer) {
  std::lock_guard lock(messagesLock_);
  if (auto at = messages_.find(&request); at != messages_.end()) *at->second = answer;
}

bool TGtkPresenter::WindowBounds(win::HWND window, TRect& bounds) {
  bool known = false;
  // A band's own window is the form shown in the band's place.
  win::HWND parent = win::GetParentWindow(window);
  thread_.Invoke([&] {
    if (auto at = browsers_.find(window); at != browsers_.end()) {
      // The browser's own window, inside any frame: a dialog placed by it
      // (the fill chooser beside it) knows where the browser's content is.
      known = XWindowBounds(at->second.Xid, bounds);
      return;
    }
    for (auto& [form, shown] : shown_) {
      Gtk::Window& shownWindow = shown->View->Window();
      if (!parent || shown->Parent != parent || !shownWindow.get_visible()) continue;
      TPoint origin = ScreenOrigin(shownWindow);
      bounds = {origin.X, origin.Y, shownWindow.get_width(), shownWindow.get_height()};
      known = true;
      return;
    }
  });
  return known;
}

TPoint TGtkPresenter::CursorPos() {
  TPoint pos;
  thread_.Invoke([&] { pos = PointerPosition(); });
  return pos;
}

void TGtkPresenter::Changed(TComponent& component, const char*) {
  TForm* form = component.Form();
  if (!form || !form->Visible()) return;
  TSurfaces surfaces;
  if (auto* control = dynamic_cast<TControl*>(&component))
    RenderSurfaces(control == form ? static_cast<TControl&>(*form) : *control, surfaces);
  if (&component == form) {
    // The focus moved: lists draw their chosen row differently then.
    surfaces.clear();
    RenderSurfaces(*form, surfaces);
  }
  bool rebuild = false;
  thread_.Invoke([&] {
    if (TShown* shown = Find(*form)) rebuild = !shown->View->Update(component, surfaces);
  });
  if (!rebuild) return;
  surfaces.clear();
  RenderSurfaces(*form, surfaces);
  thread_.Invoke([&] {
    if (TShown* shown = Find(*form)) shown->View->Build(surfaces);
  });
}

void TGtkPresenter::FormDestroyed(TForm& form) {
  thread_.Invoke([&] {
    auto at = shown_.find(&form);
    if (at == shown_.end()) return;
    *at->second->Alive = false;
    shown_.erase(at);
  });
}

unsigned long TGtkPresenter::XidOf(TForm& form) {
  unsigned long xid = 0;
  thread_.Invoke([&] {
    if (TShown* shown = Find(form); shown && shown->View->Window().get_visible())
      xid = gtk::XidOf(shown->View->Window());
  });
  return xid;
}

bool TGtkPresenter::MenuOpen(TForm& form) {
  bool open = false;
  thread_.Invoke([&] {
    if (TShown* shown = Find(form)) open = shown->View->MenuOpen();
  });
  return open;
}

std::string TGtkPresenter::Describe(TForm& form) {
  std::string text;
  thread_.Invoke([&] {
    if (TShown* shown = Find(form)) text = shown->View->Describe();
  });
  return text;
}

std::string TGtkPresenter::CutControls(TForm& form) {
  std::string text;
  thread_.Invoke([&] {
    if (TShown* shown = Find(form)) text = shown->View->Cut();
  });
  return text;
}

std::string TGtkPresenter::Places() {
  std::string text;
  thread_.Invoke([&] {
    for (auto& [form, shown] : shown_) {
      if (!shown->View->Window().get_visible()) continue;
      std::istringstream lines(shown->View->Places());
      for (std::string line; std::getline(lines, line);)
        text += "place " + form->Name() + " " + line + "\n";
    }
  });
  return text;
}

bool TGtkPresenter::ControlBounds(TControl& control, TRect& bounds) {
  bool found = false;
  thread_.Invoke([&] {
    TShown* shown = control.Form() ? Find(*control.Form()) : nullptr;
    Gtk::Widget* widget = shown ? shown->View->WidgetOf(control) : nullptr;
    if (!widget || !widget->get_mapped()) return;
    TPoint at = shown->View->ScreenPointOf(*widget);
    bounds = {at.X, at.Y, widget->get_width(), widget->get_height()};
    found = true;
  });
  return found;
}

}  // namespace pelmora::gtk
