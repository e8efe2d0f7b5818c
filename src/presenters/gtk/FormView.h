#pragma once
// The widgets of one shown form, on the GTK thread. Every control maps to
// one widget placed in its parent's Gtk::Fixed at the control's (aligned)
// bounds; owner-drawn controls show surfaces rendered on the window thread.
// The user's acts go back through `post`, which runs them on the form's
// window thread while the form lives.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "presenters/gtk/FitLayout.h"
#include "presenters/gtk/Surfaces.h"

namespace pelmora::gtk {

using TPoster = std::function<void(std::function<void()>)>;

class TFormView {
 public:
  TFormView(forms::TForm& form, TPoster post);
  ~TFormView();

  Gtk::Window& Window() { return window_; }
  forms::TForm& Form() { return form_; }
  // Makes the widgets anew from the form's state.
  void Build(const TSurfaces& surfaces);
  // Brings the component's widget up to the form's state; false when the
  // component has none (it was added since), so the caller rebuilds.
  bool Update(forms::TComponent& component, const TSurfaces& surfaces);
  // Lays the form out, grown where the texts need more room (FitLayout.h).
  void Place();
  void OpenMenu(forms::TPopupMenu& menu, forms::TPoint screenPos);
  bool MenuOpen() const { return menu_ && menu_->get_visible(); }
  // One line a widget, indented by depth: kind, name, text, size, focus.
  std::string Describe();
  // One line a shown control: its name and the screen rectangle of its
  // widget, "NAME X Y WIDTH HEIGHT", then "disabled" when the user cannot
  // use it (what a user aims a click at).
  std::string Places();
  // One line a shown control whose text (or least size) needs more room
  // than its widget was given: "NAME needs WxH, has WxH"; empty when all fit.
  std::string Cut();
  // The control's widget, or null.
  Gtk::Widget* WidgetOf(const forms::TControl& control) const;
  // Screen position of the widget's top-left corner.
  forms::TPoint ScreenPointOf(Gtk::Widget& widget) { return ScreenPoint(widget, 0, 0); }

 private:
  struct TRecord {
    Gtk::Widget* Widget = nullptr;   // the placed (outer) widget
    Gtk::Widget* Focus = nullptr;    // the one that takes the keyboard focus
    Gtk::Fixed* Children = nullptr;  // where child controls go
    std::function<void(const TSurfaces&)> Apply;
    Gtk::Box* Row = nullptr;  // tool buttons go here
    // What the widget tree alone does not tell (a tool button's face).
    std::function<std::string()> Note = nullptr;
  };
  class TMaker;

  Gtk::Widget* Make(forms::TControl& control, const TSurfaces& surfaces);

  TSize Need(const forms::TControl& control, int width);
  void ApplyCommon(forms::TControl& control, TRecord& record);
  // What assistive technologies call the control: its caption, else the
  // label that stands for it, else its hint, else its name.
  std::string AccessibleName(const forms::TControl& control) const;
  void Act(std::function<void()> act) { post_(std::move(act)); }
  void FocusMoved();
  bool KeyPressed(guint keyval);
  void CloseMenu();
  // Gives the widget the control's background colour.
  void Style(Gtk::Widget& widget, const forms::TControl& control, forms::TColor color);
  // Screen position of a point of the widget.
  forms::TPoint ScreenPoint(Gtk::Widget& widget, double x, double y);

  forms::TForm& form_;
  TPoster post_;
  Gtk::Window window_;
  std::map<const forms::TControl*, TRecord> records_;
  TFitted fitted_;
  std::map<const Gtk::Widget*, forms::TControl*> controls_;
  Glib::RefPtr<Gtk::CssProvider> css_;
  std::map<std::string, std::string> cssRules_;
  Gtk::Popover* menu_ = nullptr;
  sigc::connection menuIdle_;  // the closed menu's removal, pending
  // Set while the form's state is written into widgets, so the signals it
  // raises are not taken for the user's acts.
  bool applying_ = false;
};

}  // namespace pelmora::gtk
