/*
 * Mirrors a form's control tree as GTK widgets and keeps them in step with the form. Build walks
 * the form with the nested maker, which creates a widget for each kind of control and fills a
 * record with the top widget, the widget that takes focus, the container children go into, and an
 * Apply function that writes the control's state into the widgets. Update reruns Apply for one
 * component and for every control with a fresh surface, then Place lays the whole form out again
 * through FitTree, measuring widgets with Need. Widget input becomes calls on the controls handed
 * to Act, and the applying_ flag, set while state is written, keeps those handlers from echoing
 * the view's own writes back. OpenMenu shows popup menus as popovers; Describe, Cut and Places
 * report the widgets as text.
 */
#include "presenters/gtk/FormView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/com/WideText.h"
#include "presenters/gtk/CairoCanvas.h"
#include "presenters/gtk/FitLayout.h"
#include "presenters/gtk/ToolFaces.h"
#include "presenters/gtk/X11Screen.h"

namespace pelmora::gtk {

using namespace forms;

namespace {

// "&Save" -> "_Save", "&&" -> "&", "_" -> "__": GTK's mnemonic syntax.
Glib::ustring Mnemonic(const std::u16string& caption) {
  std::u16string text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // The i + 1 bound guards the lookahead, so a lone '&' at the very end falls through to the
    // next branch and becomes '_'. For example, "A&&B &Save_x" comes out as "A&B _Save__x".
    if (caption[i] == u'&' && i + 1 < caption.size() && caption[i + 1] == u'&') {
      text += u'&';
      ++i;
    } else if (caption[i] == u'&') {
      text += u'_';
    } else if (caption[i] == u'_') {
      text += u"__";
    } else {
      text += caption[i];
    }
  }
  return com::ToUtf8(text);
}

// Unlike Mnemonic, no character is rewritten; this is for texts that GTK shows literally, such as
// titles, tooltips and list items.
Glib::ustring Plain(const std::u16string& text) { return com::ToUtf8(text); }

// The memo's CR LF lines as GTK's LF lines, and back.
std::u16string Replace(std::u16string text, std::u16string_view from, std::u16string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // scanned again. Replacing "\n" with "\r\n" in "a\nb" gives "a\r\nb" once rather than looping.
  for (std::size_t at = text.find(from); at != std::u16string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The label's own face and size where the form names them; the desktop's
// font (and text scale) otherwise.
void SetFont(Gtk::Label& label, const TFont& font) {
  // A new attribute list is built on each call and replaces the label's old one; only the fields
  // the form sets override the desktop font.
  PangoAttrList* attributes = pango_attr_list_new();
  PangoFontDescription* description = pango_font_description_new();
  if (!font.Name.empty()) pango_font_description_set_family(description, com::ToUtf8(font.Name).c_str());
  if (font.Height != 0)
    pango_font_description_set_absolute_size(description, std::abs(font.Height) * PANGO_SCALE);
  if (font.Style & fsBold) pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
  if (font.Style & fsItalic) pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
  // pango_attr_font_desc_new copies the description, so the local one is freed here.
  pango_font_description_free(description);
  // Channels in 0..1 are scaled to pango's 16-bit range, so 0.5 becomes 32767. A default colour
  // resolves to the window text colour.
  TRgb rgb = ToRgb(font.Color, clWindowText);
  pango_attr_list_insert(attributes,
                         pango_attr_foreground_new(static_cast<guint16>(rgb.R * 65535),
                                                   static_cast<guint16>(rgb.G * 65535),
                                                   static_cast<guint16>(rgb.B * 65535)));
  if (font.Style & fsUnderline)
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  // The label takes its own reference to the list, which is why the local reference is dropped
  // right after.
  gtk_label_set_attributes(label.gobj(), attributes);
  pango_attr_list_unref(attributes);
}

// What a drawing area shows: a surface, placed as the control asks.
struct TPicture {
  // This is shared between the draw function and the control's Apply closure. Apply replaces the
  // surface and flags, and the next draw reads them.
  std::shared_ptr<TSurface> Surface;
  bool Center = false;
  bool Stretch = false;
};

// A drawing area tells assistive technologies what it shows by its role,
// which GTK takes only when the widget is made.
Gtk::DrawingArea* PictureArea(std::shared_ptr<TPicture> picture, GtkAccessibleRole role) {
  // The role is a construct property, so the widget is made with g_object_new and then wrapped.
  // Gtk::manage hands it to whichever container it is put in.
  auto* area = Gtk::manage(Glib::wrap(GTK_DRAWING_AREA(
      g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", role, nullptr))));
  area->set_draw_func(
      [picture](const Cairo::RefPtr<Cairo::Context>& context, int width, int height) {
        // Nothing is drawn until Apply has stored a surface.
        if (!picture->Surface) return;
        cairo_t* cr = context->cobj();
        double x = 0, y = 0;
        if (picture->Stretch) {
          // Stretch fills the area and takes precedence over Center. A 32x16 surface in a 64x64
          // area is scaled by 2 across and by 4 down.
          cairo_scale(cr, static_cast<double>(width) / picture->Surface->Width(),
                      static_cast<double>(height) / picture->Surface->Height());
        } else if (picture->Center) {
          // This is integer division: a 30 px wide surface in a 100 px area starts at x 35.
          x = (width - picture->Surface->Width()) / 2;
          y = (height - picture->Surface->Height()) / 2;
        }
        cairo_set_source_surface(cr, picture->Surface->Get(), x, y);
        cairo_paint(cr);
      });
  return area;
}

// Callers store the result as it comes, so a control missing from `surfaces` shows nothing until a
// later Update brings it a surface.
std::shared_ptr<TSurface> Find(const TSurfaces& surfaces, const TControl& control) {
  auto at = surfaces.find(&control);
  return at == surfaces.end() ? nullptr : at->second;
}

// Forms are laid out for tight controls: GTK's roomier paddings go. Texts
// come at the desktop's font; the layout grows where they need room.
constexpr const char* kFormCss =
    ".pelmora-form entry { min-height: 0; padding-top: 1px; padding-bottom: 1px; }\n"
    ".pelmora-form button { min-height: 0; padding: 1px 6px; }\n"
    ".pelmora-form checkbutton, .pelmora-form radiobutton { min-height: 0; padding: 0; }\n"
    ".pelmora-form .toolbar { padding: 0; }\n"
    ".pelmora-form .toolbar button { min-width: 0; min-height: 0; padding: 1px 2px; }\n"
    ".pelmora-form .toolbar button.pm-down { background-color: alpha(currentColor, 0.15); }\n"
    ".pm-face-gray { color: #7b7b7b; }\n"
    ".pm-face-hot { color: #1c71d8; }\n";

std::string CssName(const TControl& control) {
  // The control's address gives a name that is unique among live controls. The "pm" prefix is
  // needed because a CSS id may not begin with a digit.
  return "pm" + std::to_string(reinterpret_cast<std::uintptr_t>(&control));
}

}  // namespace

// Makes the widget of each kind of control and the function that writes
// the control's state into it.
class TFormView::TMaker : public IControlVisitor {
 public:
  // record_ refers to the record Make has just created for the control. Each Visit fills it in
  // this order: top widget, focus widget, child container, and the Apply that writes state. Row
  // and Note are set apart where they apply.
  TMaker(TFormView& view, TRecord& record) : view(&view), record_(record) {}

  // Forms and panels are both plain Fixed containers, and their children are moved to pixel
  // positions by Place.
  void Visit(TForm& control) override { Container(control); }
  void Visit(TPanel& control) override { Container(control); }
  // Children go into the Fixed inside the scroller. There is no Apply, so only ApplyCommon writes
  // this control's state.
  void Visit(TScrollBox&) override {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    auto* fixed = Gtk::make_managed<Gtk::Fixed>();
    scroller->set_child(*fixed);
    record_ = {scroller, nullptr, fixed, {}};
  }
  void Visit(TGroupBox& control) override {
    // The children stand relative to the box's outer corner, as the form
    // laid them out, so they go over the frame rather than into it.
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    auto* frame = Gtk::make_managed<Gtk::Frame>();
    auto* fixed = Gtk::make_managed<Gtk::Fixed>();
    overlay->set_child(*frame);
    overlay->add_overlay(*fixed);
    // The frame shows the caption without accelerator marks, since a frame label carries no
    // mnemonic here.
    record_ = {overlay, nullptr, fixed, [frame, &control](const TSurfaces&) {
                 frame->set_label(Plain(StripAccelerators(control.Caption())));
               }};
  }
  void Visit(TSplitter& control) override {
    // A splitter aligned to the top or bottom is drawn as a horizontal line; any other alignment
    // gives a vertical one. No gesture is attached to it.
    bool horizontal = control.Align() == TAlign::alTop || control.Align() == TAlign::alBottom;
    record_.Widget = Gtk::make_managed<Gtk::Separator>(horizontal ? Gtk::Orientation::HORIZONTAL
                                                                  : Gtk::Orientation::VERTICAL);
  }
  void Visit(TShape& control) override {
    auto* box = Gtk::make_managed<Gtk::Box>();
    record_ = {box, nullptr, nullptr, [view = view, box, &control](const TSurfaces&) {
                 // The brush colour becomes a CSS background rule for this box, through Style.
                 view->Style(*box, control, control.BrushColor());
               }};
  }
  void Visit(TLabel& control) override { Label(control); }
  void Visit(TFormattedLabel& control) override { Label(control); }
  void Visit(TEdit& control) override {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    // The changed signal fires for the user's typing and also for Apply's set_text. applying_ lets
    // only the first of these reach the control.
    entry->signal_changed().connect([view = view, entry, &control] {
      if (view->applying_) return;
      std::u16string text = com::ToWide(gtk_editable_get_text(GTK_EDITABLE(entry->gobj())));
      // The lambda is mutable because it moves its captured text into Type and then passes the
      // moved-from string to WipeText.
      view->Act([&control, text = std::move(text)]() mutable {
        control.Type(std::move(text));
        WipeText(text);
      });
    });
    record_ = {entry, entry, nullptr, [entry, &control](const TSurfaces&) {
                 // A PasswordChar of 0 means plain text. Any other character hides the text and is
                 // drawn in place of each character.
                 entry->set_visibility(control.PasswordChar() == 0);
                 if (control.PasswordChar()) entry->set_invisible_char(control.PasswordChar());
                 entry->set_editable(!control.ReadOnly());
                 std::string text = com::ToUtf8(control.Text());
                 // The text is written only when it differs, so an unchanged entry is not
                 // rewritten, and its caret not moved, on each Apply.
                 if (text != gtk_editable_get_text(GTK_EDITABLE(entry->gobj())))
                   gtk_editable_set_text(GTK_EDITABLE(entry->gobj()), text.c_str());
                 WipeText(text);
               }};
  }
  void Visit(TMemo& control) override {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    auto* text = Gtk::make_managed<Gtk::TextView>();
    scroller->set_child(*text);
    text->get_buffer()->signal_changed().connect([view = view, text, &control] {
      if (view->applying_) return;
      // The whole buffer is sent on every change, with its LF line ends turned back into the
      // form's CR LF.
      std::u16string lines =
          Replace(com::ToWide(text->get_buffer()->get_text().raw()), u"\n", u"\r\n");
      view->Act([&control, lines] { control.SetText(lines); });
    });
    record_ = {scroller, text, nullptr, [text, scroller, &control](const TSurfaces&) {
                 text->set_editable(!control.ReadOnly());
                 // The memo wraps at word boundaries when it has only a vertical scroll bar or
                 // none at all. With horizontal or both scroll bars, lines stay unwrapped so they
                 // can scroll sideways.
                 text->set_wrap_mode(control.ScrollBars() == TScrollStyle::ssVertical ||
                                             control.ScrollBars() == TScrollStyle::ssNone
                                         ? Gtk::WrapMode::WORD
                                         : Gtk::WrapMode::NONE);
                 // Both scroll bars appear as needed, whatever ScrollBars says.
                 scroller->set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
                 Glib::ustring lines = Plain(Replace(control.Text(), u"\r\n", u"\n"));
                 // As with the entry, the buffer is compared first, so that Apply does not reset
                 // text the user is editing.
                 if (lines.raw() != text->get_buffer()->get_text().raw())
                   text->get_buffer()->set_text(lines);
               }};
  }
  void Visit(TButton& control) override {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->signal_clicked().connect(
        [view = view, &control] { view->Act([&control] { control.Click(); }); });
    record_ = {button, button, nullptr, [view = view, button, &control](const TSurfaces&) {
                 button->set_label(Mnemonic(control.Caption()));
                 button->set_use_underline(true);
                 // A default button gets the theme's suggested-action style and becomes the
                 // window's default widget.
                 if (control.Default()) {
                   button->add_css_class("suggested-action");
                   view->window_.set_default_widget(*button);
                 }
               }};
  }
  void Visit(TCheckBox& control) override {
    // Check boxes and radio buttons share one widget kind; only the role and the radio group
    // differ.
    Check(control, nullptr, GTK_ACCESSIBLE_ROLE_CHECKBOX);
  }
  void Visit(TRadioButton& control) override {
    Check(control, Group(control), GTK_ACCESSIBLE_ROLE_RADIO);
  }
  void Visit(TListBox& control) override {
    auto picture = std::make_shared<TPicture>();
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // An owner-drawn list is a single surface, drawn off this thread, shown in a drawing area
    // inside a vertical scroller.
    auto* area = PictureArea(picture, GTK_ACCESSIBLE_ROLE_LIST);
    area->set_focusable(true);
    scroller->set_child(*area);
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    auto click = Gtk::GestureClick::create();
    // Button 0 makes the gesture report every mouse button, so the secondary button can be told
    // apart below.
    click->set_button(0);
    click->signal_pressed().connect(
        [view = view, area, click = click.get(), &control](int presses, double x, double y) {
          area->grab_focus();
          // y is in the area's own coordinates, which already include the scroll offset.
          int row = static_cast<int>(y);
          if (click->get_current_button() == GDK_BUTTON_SECONDARY) {
            TPoint at = view->ScreenPoint(*area, x, y);
            view->Act([&control, at] { control.ContextPopup(at); });
            return;
          }
          view->Act([&control, row, presses] {
            // The row comes from dividing by the item height, and the max keeps a zero height from
            // dividing by zero. With ItemHeight 16, y 40 gives index 2; an index past the last
            // item is ignored.
            int index = row / std::max(control.ItemHeight(), 1);
            if (index >= control.Items().Count()) return;
            // A double click fires pressed twice: first with one press, which selects the row,
            // then with two, which reports the double click.
            if (presses == 2)
              control.DoubleClickItem(index);
            else
              control.Select(index);
          });
        });
    area->add_controller(click);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [view = view, &control](guint keyval, guint, Gdk::ModifierType) {
          // Only the Up and Down keys are handled here; false passes every other key on to GTK.
          int step = keyval == GDK_KEY_Up ? -1 : keyval == GDK_KEY_Down ? 1 : 0;
          if (step == 0) return false;
          view->Act([&control, step] {
            // The index is held inside the list's ends and selected only when it moves. From an
            // ItemIndex of -1, Down selects row 0.
            int index = std::clamp(control.ItemIndex() + step, 0, control.Items().Count() - 1);
            if (index >= 0 && index != control.ItemIndex()) control.Select(index);
          });
          return true;
        },
        false);
    area->add_controller(keys);
    record_ = {scroller, area, nullptr,
               [area, scroller, picture, &control](const TSurfaces& surfaces) {
                 picture->Surface = Find(surfaces, control);
                 // The area requests the full surface size so the scroller can scroll over every
                 // row.
                 if (picture->Surface)
                   area->set_size_request(picture->Surface->Width(), picture->Surface->Height());
                 scroller->set_has_frame(control.BorderVisible());
                 area->queue_draw();
               }};
  }
  void Visit(TComboBox& control) override {
    auto* drop = Gtk::make_managed<Gtk::DropDown>();
    drop->property_selected().signal_changed().connect([view = view, drop, &control] {
      if (view->applying_) return;
      // GTK's no-selection position converts to -1, and the check below ignores it.
      int index = static_cast<int>(drop->get_selected());
      view->Act([&control, index] {
        if (index != control.ItemIndex() && index >= 0) control.Choose(index);
      });
    });
    record_ = {drop, drop, nullptr, [drop, &control](const TSurfaces&) {
                 std::vector<Glib::ustring> texts;
                 for (const TListItem& item : control.Items()) texts.push_back(Plain(item.Text));
                 // The model is rebuilt on each Apply. The selection change this sets off is
                 // ignored, because applying_ is set whenever Apply runs.
                 drop->set_model(Gtk::StringList::create(texts));
                 drop->set_selected(control.ItemIndex() < 0 ? GTK_INVALID_LIST_POSITION
                                                            : control.ItemIndex());
               }};
  }
  void Visit(TImage& control) override {
    auto picture = std::make_shared<TPicture>();
    auto* area = PictureArea(picture, GTK_ACCESSIBLE_ROLE_IMG);
    Clickable(*area, control);
    record_ = {area, nullptr, nullptr, [area, picture, &control](const TSurfaces& surfaces) {
                 *picture = {Find(surfaces, control), control.Center(), control.Stretch()};
                 area->queue_draw();
               }};
  }
  void Visit(TPaintBox& control) override {
    auto picture = std::make_shared<TPicture>();
    auto* area = PictureArea(picture, GTK_ACCESSIBLE_ROLE_IMG);
    Clickable(*area, control);
    record_ = {area, nullptr, nullptr, [area, picture, &control](const TSurfaces& surfaces) {
                 // A paint box's surface is drawn at the area's origin, unscaled.
                 picture->Surface = Find(surfaces, control);
                 area->queue_draw();
               }};
  }
  void Visit(TToolBar&) override {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    row->add_css_class("toolbar");
    // Tool buttons are appended to this row rather than placed. Place still gives them their
    // sizes, but it cannot move them.
    record_ = {row, nullptr, nullptr, {}};
    record_.Row = row;
  }
  void Visit(TToolButton& control) override;

 private:
  void Container(TControl& control) {
    auto* fixed = Gtk::make_managed<Gtk::Fixed>();
    record_ = {fixed, nullptr, fixed, [view = view, fixed, &control](const TSurfaces&) {
                 TColor color = control.Color();
                 // At clDefault the container keeps the theme's background.
                 if (color != clDefault) view->Style(*fixed, control, color);
               }};
  }
  void Label(TLabel& control) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    Clickable(*label, control);
    record_ = {label, nullptr, nullptr, [label, &control](const TSurfaces&) {
                 label->set_text(Plain(StripAccelerators(control.Caption())));
                 // Formatted labels always wrap; plain ones wrap only when WordWrap is set.
                 label->set_wrap(control.WordWrap() || dynamic_cast<TFormattedLabel*>(&control));
                 // Left alignment maps to 0, right to 1, and anything else to the centre; vertical
                 // layout follows the same pattern with top and bottom.
                 label->set_xalign(control.Alignment() == TAlignment::taLeftJustify    ? 0.0f
                                   : control.Alignment() == TAlignment::taRightJustify ? 1.0f
                                                                                       : 0.5f);
                 label->set_yalign(control.Layout() == TTextLayout::tlTop      ? 0.0f
                                   : control.Layout() == TTextLayout::tlBottom ? 1.0f
                                                                               : 0.5f);
                 SetFont(*label, control.Font());
                 if (control.HandPointer()) label->set_cursor("pointer");
               }};
  }
  void Check(TCheckControl& control, Gtk::CheckButton* group, GtkAccessibleRole role) {
    // GTK takes the role (check box or radio button) only when the widget is made.
    auto* check = Gtk::manage(Glib::wrap(
        GTK_CHECK_BUTTON(g_object_new(GTK_TYPE_CHECK_BUTTON, "accessible-role", role, nullptr))));
    if (group) check->set_group(*group);
    check->signal_toggled().connect([view = view, check, &control] {
      if (view->applying_) return;
      bool active = check->get_active();
      view->Act([&control, active] {
        // Click is sent only when the control's Checked differs from the widget, so a toggle the
        // control already reflects causes nothing.
        if (control.Checked() != active) control.Click();
      });
    });
    record_ = {check, check, nullptr, [check, &control](const TSurfaces&) {
                 check->set_label(Mnemonic(control.Caption()));
                 check->set_use_underline(true);
                 check->set_active(control.Checked());
               }};
  }
  // The first radio button made among the control's siblings, if any.
  Gtk::CheckButton* Group(TRadioButton& control) {
    // Only siblings before this control in Controls order are searched. Make builds them first, so
    // their widgets already exist; the first radio sibling found heads the group.
    for (const auto& sibling : control.Parent()->Controls()) {
      if (sibling.get() == &control) break;
      if (dynamic_cast<TRadioButton*>(sibling.get()))
        if (Gtk::Widget* widget = view->WidgetOf(*sibling))
          return dynamic_cast<Gtk::CheckButton*>(widget);
    }
    return nullptr;
  }
  void Clickable(Gtk::Widget& widget, TControl& control) {
    auto click = Gtk::GestureClick::create();
    // A click counts on release, and only for the primary button.
    click->signal_released().connect(
        [view = view, &control, click = click.get()](int, double, double) {
          if (click->get_current_button() == GDK_BUTTON_PRIMARY)
            view->Act([&control] { control.Click(); });
        });
    widget.add_controller(click);
  }

  // Handlers keep the view, never the maker: it is gone once the widget is made.
  TFormView* view;
  // This is valid only while Visit runs, since it refers into the view's records.
  TRecord& record_;
};

void TFormView::TMaker::Visit(TToolButton& control) {
  // A separator style gives just a vertical line, with no focus widget, Apply or hover faces.
  if (control.Style() == TToolButtonStyle::tbsSeparator) {
    record_.Widget = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL);
    return;
  }
  // The box holds the face button and, for a drop-down style, a separate arrow button.
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  auto* image = Gtk::make_managed<Gtk::Image>();
  auto* caption = Gtk::make_managed<Gtk::Label>();
  content->append(*image);
  content->append(*caption);
  button->set_child(*content);
  button->set_has_frame(false);
  box->append(*button);
  button->signal_clicked().connect(
      [view = view, &control] { view->Act([&control] { control.Click(); }); });
  if (control.Style() == TToolButtonStyle::tbsDropDown) {
    auto* arrow = Gtk::make_managed<Gtk::Button>();
    arrow->set_icon_name("pan-down-symbolic");
    arrow->set_has_frame(false);
    std::string menuName = Plain(StripAccelerators(control.Caption())) + " menu";
    gtk_accessible_update_property(GTK_ACCESSIBLE(arrow->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   menuName.c_str(), -1);
    box->append(*arrow);
    arrow->signal_clicked().connect([view = view, arrow, &control] {
      // The menu opens at the arrow's bottom-left corner, in screen coordinates.
      TPoint at = view->ScreenPoint(*arrow, 0, arrow->get_height());
      view->Act([&control, at] {
        // The menu is raised only when one is set and the button may act, both checked on the Act
        // side.
        if (control.DropdownMenu() && control.CanAct()) control.DropdownMenu()->Popup(at);
      });
    });
  }
  // The normal (gray) and hot faces, taken when the state is written.
  struct TFaces {
    TBitmap Normal, Hot;
    int Size = 16;
    bool Enabled = true;
    bool ShowsHot = false;
  };
  auto faces = std::make_shared<TFaces>();
  auto show = [image, faces](bool hot) {
    // The hot face shows only while the pointer is over the box, the button is enabled and SetFace
    // accepts the hot picture. In every other case the normal face is set. ShowsHot records the
    // outcome for Note.
    faces->ShowsHot = hot && faces->Enabled && SetFace(*image, faces->Hot, true, faces->Size);
    if (!faces->ShowsHot) SetFace(*image, faces->Normal, false, faces->Size);
  };
  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([show](double, double) { show(true); });
  motion->signal_leave().connect([show] { show(false); });
  // The form follows the mouse over its buttons (its hints start so).
  motion->signal_motion().connect([view = view, &control](double x, double y) {
    // The pointer position is relative to the box and is sent with no shift state.
    view->Act([&control, x, y] { control.MouseMove(0, static_cast<int>(x), static_cast<int>(y)); });
  });
  box->add_controller(motion);
  record_ = {box, button, nullptr, [caption, button, faces, show, &control](const TSurfaces&) {
               auto* bar = dynamic_cast<TToolBar*>(control.Parent());
               int index = control.ImageIndex();
               auto take = [index](TImageList* list) {
                 // The face is taken from the parent toolbar's image list at ImageIndex. A missing
                 // list, a negative index or an index past the end gives an empty picture.
                 return list && index >= 0 && index < list->Count() ? (*list)[index] : TBitmap{};
               };
               faces->Enabled = control.Enabled();
               faces->Normal = bar ? take(bar->Images()) : TBitmap{};
               faces->Hot = bar ? take(bar->HotImages()) : TBitmap{};
               // A disabled button shows its normal picture grayed; an empty picture stays empty.
               if (!faces->Enabled && !faces->Normal.Pixels.empty())
                 faces->Normal = Grayed(faces->Normal);
               // The face size is the larger side of the toolbar's images, and 16 when the toolbar
               // has no image list.
               if (bar && bar->Images())
                 faces->Size = std::max(bar->Images()->Width(), bar->Images()->Height());
               // The button falls back to its normal face on every Apply, even while the pointer
               // is still over it.
               show(false);
               caption->set_text(Plain(StripAccelerators(control.Caption())));
               // The caption shows only when the toolbar shows captions and this button has one.
               caption->set_visible(bar && bar->ShowCaptions() && !control.Caption().empty());
               if (control.Style() == TToolButtonStyle::tbsCheck) {
                 // A check-style button shows its Down state through the pm-down class, which the
                 // form's CSS tints, and through the accessible pressed state.
                 control.Down() ? button->add_css_class("pm-down")
                                : button->remove_css_class("pm-down");
                 gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()),
                                             GTK_ACCESSIBLE_STATE_PRESSED,
                                             control.Down() ? GTK_ACCESSIBLE_TRISTATE_TRUE
                                                            : GTK_ACCESSIBLE_TRISTATE_FALSE,
                                             -1);
               }
             }};
  record_.Note = [image, button, faces] {
    // Describe appends this note, for example " icon <name> hot down".
    std::string note = " icon " + image->get_icon_name();
    note += faces->ShowsHot ? " hot" : " gray";
    if (button->has_css_class("pm-down")) note += " down";
    return note;
  };
}

TFormView::TFormView(TForm& form, TPoster post)
    : form_(form), post_(std::move(post)), css_(Gtk::CssProvider::create()) {
  // The provider applies to the whole display at application priority. The window's pelmora-form
  // class is what the form rules are scoped to.
  css_->load_from_data(kFormCss);
  window_.add_css_class("pelmora-form");
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css_,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  window_.signal_close_request().connect(
      [this] {
        Act([this] { form_.Close(); });
        return true;
      },
      false);
  window_.property_focus_widget().signal_changed().connect([this] { FocusMoved(); });
  auto keys = Gtk::EventControllerKey::create();
  // In the capture phase the window sees keys before the focused widget. The handler is connected
  // before the default one.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) { return KeyPressed(keyval); }, false);
  window_.add_controller(keys);
}

TFormView::~TFormView() {
  // The idle handler is disconnected first, so a queued CloseMenu cannot run after the view is
  // gone.
  menuIdle_.disconnect();
  CloseMenu();
  Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), css_);
  window_.hide();
}

void TFormView::Build(const TSurfaces& surfaces) {
  // applying_ stays set through the rebuild, so every signal raised while widgets are filled in is
  // ignored.
  applying_ = true;
  CloseMenu();
  records_.clear();
  controls_.clear();
  // The colour rules are cleared and the provider reloaded with the base sheet, so rules for
  // controls that no longer exist go away.
  cssRules_.clear();
  css_->load_from_data(kFormCss);
  window_.unset_child();
  window_.set_title(Plain(StripAccelerators(form_.Caption())));
  window_.set_resizable(form_.BorderStyle() == TFormBorderStyle::bsSizeable);
  window_.set_decorated(form_.BorderStyle() != TFormBorderStyle::bsNone);
  window_.set_child(*Make(form_, surfaces));
  // Every record now exists, so Update passes its checks, runs Place, refreshes the title and
  // focuses the active control.
  Update(form_, surfaces);
  applying_ = false;
}

Gtk::Widget* TFormView::Make(TControl& control, const TSurfaces& surfaces) {
  // The record is created before the visit so the maker can fill it in place.
  TRecord& record = records_[&control];
  TMaker maker(*this, record);
  control.Accept(maker);
  // Both the top widget and the focus widget map back to the control, so that FocusMoved can find
  // it from either one.
  controls_[record.Widget] = &control;
  if (record.Focus) controls_[record.Focus] = &control;
  for (const auto& child : control.Controls()) {
    Gtk::Widget* widget = Make(*child, surfaces);
    // Each child starts at 0,0 in its parent's Fixed, and Place moves it later. Toolbar children
    // are appended in order instead.
    if (record.Children)
      record.Children->put(*widget, 0, 0);
    else if (record.Row)
      record.Row->append(*widget);
  }
  if (record.Apply) record.Apply(surfaces);
  ApplyCommon(control, record);
  return record.Widget;
}

TSize TFormView::Need(const TControl& control, int width) {
  auto at = records_.find(&control);
  // A control with no widget needs nothing; FitTree then keeps the control's designed bounds.
  if (at == records_.end() || !at->second.Widget) return {};
  Gtk::Widget* widget = at->second.Widget;
  if (at->second.Children) {
    // A container's children speak for themselves; a group box's frame
    // needs room for its caption.
    auto* overlay = dynamic_cast<Gtk::Overlay*>(widget);
    // Plain containers and scroll boxes answer nothing here, since their children are measured on
    // their own. A group box answers for its frame, which must fit the caption.
    if (!overlay || !overlay->get_child()) return {};
    widget = overlay->get_child();
  }
  // What the widget needs of itself, not what it was given last time.
  widget->set_size_request(-1, -1);
  auto* label = dynamic_cast<Gtk::Label*>(widget);
  bool wraps = label && label->get_wrap();
  // Texts are measured whole; other widgets need their least size.
  bool text = (label && !wraps) || dynamic_cast<Gtk::Button*>(widget) ||
              dynamic_cast<Gtk::CheckButton*>(widget) || dynamic_cast<Gtk::DropDown*>(widget) ||
              dynamic_cast<Gtk::Frame*>(widget);
  int least = 0, natural = 0, baseline = 0;
  widget->measure(Gtk::Orientation::HORIZONTAL, -1, least, natural, baseline, baseline);
  TSize need{wraps ? 0 : text ? natural : least, 0};
  // Height is measured at the given width or at the width just found, whichever is larger, so a
  // wrapping label's lines are counted at its real width.
  widget->measure(Gtk::Orientation::VERTICAL, std::max(width, need.Width), least, natural, baseline,
                  baseline);
  need.Height = text || wraps ? natural : least;
  return need;
}

void TFormView::Place() {
  fitted_ = FitTree(form_, [this](const TControl& control, int width) {
    return Need(control, width);
  });
  for (const auto& [control, rect] : fitted_.Rects) {
    TRecord& placed = records_.at(control);
    // The form is the root and has no parent to be placed in; its size goes to the window below.
    if (control == &form_) continue;
    TRecord& parent = records_.at(control->Parent());
    // Only parents with a Fixed can move their children; toolbar children get a size but keep
    // their place in the row.
    if (parent.Children) parent.Children->move(*placed.Widget, rect.Left, rect.Top);
    // Negative sizes are clamped to 0, because a request of -1 would mean no request at all.
    placed.Widget->set_size_request(std::max(rect.Width, 0), std::max(rect.Height, 0));
  }
  window_.set_default_size(fitted_.Root.Width, fitted_.Root.Height);
}

void TFormView::ApplyCommon(TControl& control, TRecord& record) {
  // The form's own widget is never hidden here, whatever its Visible says.
  if (&control != &form_) record.Widget->set_visible(control.Visible());
  record.Widget->set_sensitive(control.Enabled());
  record.Widget->set_tooltip_text(Plain(control.Hint()));
  if (control.HandPointer()) record.Widget->set_cursor("pointer");
  // Screen readers name the widget the user works with; one that shows its
  // caption is named by it already.
  Gtk::Widget* named = record.Focus ? record.Focus : record.Widget;
  bool showsCaption = dynamic_cast<Gtk::Label*>(named) || dynamic_cast<Gtk::CheckButton*>(named);
  if (showsCaption && !control.Caption().empty()) return;

  std::string name = AccessibleName(control);
  gtk_accessible_update_property(GTK_ACCESSIBLE(named->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 name.c_str(), -1);
}

std::string TFormView::AccessibleName(const TControl& control) const {
  // Lookup goes in this order: the control's own caption, then a nearby label, then its hint, then
  // its Name.
  if (!control.Caption().empty()) return Plain(StripAccelerators(control.Caption()));
  // An unnamed field is named by the label just left of it in its row, or
  // just above it, as a reader of the form would pair them.
  const TLabel* nearest = nullptr;
  int distance = 0;
  if (const TControl* parent = control.Parent()) {
    TRect own = control.Bounds();
    for (const auto& sibling : parent->Controls()) {
      auto* label = dynamic_cast<const TLabel*>(sibling.get());
      if (!label || label->Caption().empty() || !label->Visible()) continue;
      TRect rect = label->Bounds();
      // The 4 px allow a label to overlap the field slightly. Left in row means the label ends by
      // the field's left edge and shares some of its rows; above means it ends by the field's top
      // and shares some of its columns.
      bool leftInRow = rect.Right() <= own.Left + 4 && rect.Top < own.Bottom() &&
                       own.Top < rect.Bottom();
      bool above = rect.Bottom() <= own.Top + 4 && rect.Left < own.Right() &&
                   own.Left < rect.Right();
      if (!leftInRow && !above) continue;
      int gap = leftInRow ? own.Left - rect.Right() : own.Top - rect.Bottom();
      // Labels more than 32 px away are skipped, and on equal gaps the earlier sibling wins. For a
      // field at x 100 with a label ending at x 90 (gap 10) and another ending 20 px above it, the
      // left label names the field.
      if (gap > 32 || (nearest && gap >= distance)) continue;
      nearest = label;
      distance = gap;
    }
  }
  if (nearest) return Plain(StripAccelerators(nearest->Caption()));
  if (!control.Hint().empty()) return Plain(control.Hint());
  return control.Name();
}

bool TFormView::Update(TComponent& component, const TSurfaces& surfaces) {
  auto* control = dynamic_cast<TControl*>(&component);
  // Components that are not controls are accepted with nothing to do.
  if (!control) return true;  // menus and timers have no widget
  auto at = records_.find(control);
  // A false answer means the widget tree no longer matches the form: the control has no record, or
  // a container holds a child that has none.
  if (at == records_.end()) return false;
  if (control->Controls().size() != 0 && at->second.Children) {
    // A container's children may have been added, moved or resized.
    for (const auto& child : control->Controls())
      if (!records_.count(child.get())) return false;
  }
  applying_ = true;
  TRecord& record = at->second;
  if (record.Apply) record.Apply(surfaces);
  ApplyCommon(*control, record);
  // Every other control that has a surface in this batch also reruns its Apply, so owner-drawn
  // controls show their new pictures.
  for (const auto& [drawn, surface] : surfaces)
    if (drawn != control && records_.count(drawn)) records_.at(drawn).Apply(surfaces);
  if (control == &form_) {
    window_.set_title(Plain(StripAccelerators(form_.Caption())));
    if (TControl* active = form_.ActiveControl())
      if (auto focus = records_.find(active); focus != records_.end() && focus->second.Focus)
        focus->second.Focus->grab_focus();
  }
  // A changed text or bound may need room elsewhere: the whole form is laid out again.
  Place();
  applying_ = false;
  return true;
}

Gtk::Widget* TFormView::WidgetOf(const TControl& control) const {
  auto at = records_.find(&control);
  // This is null for a control that has not been built.
  return at == records_.end() ? nullptr : at->second.Widget;
}

void TFormView::FocusMoved() {
  if (applying_) return;
  // The walk climbs from the focused widget to the first one mapped to a control; an entry's inner
  // text widget, for instance, leads to the entry.
  for (Gtk::Widget* widget = window_.get_focus(); widget; widget = widget->get_parent()) {
    auto at = controls_.find(widget);
    if (at == controls_.end()) continue;
    TControl* control = at->second;
    Act([this, control] {
      // The check runs inside Act, against the form's state at that moment.
      if (form_.ActiveControl() != control && control->CanAct()) form_.SetActiveControl(control);
    });
    return;
  }
}

bool TFormView::KeyPressed(guint keyval) {
  TKey key = 0;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      key = VK_RETURN;
      break;
    case GDK_KEY_Escape:
      key = VK_ESCAPE;
      break;
    case GDK_KEY_Delete:
      key = VK_DELETE;
      break;
    case GDK_KEY_Menu:
      key = VK_APPS;
      break;
    // Every other key returns false and goes on to the focused widget.
    default:
      return false;
  }
  // Delete and the menu key belong to an edit when one has the focus.
  Gtk::Widget* focus = window_.get_focus();
  // Inside an editable widget, Delete and the menu key are left to it.
  if ((key == VK_DELETE || key == VK_APPS) && focus && GTK_IS_EDITABLE(focus->gobj())) return false;
  // While a popup menu is open, keys such as Escape are left to the popover.
  if (menu_) return false;
  Act([this, key] { form_.KeyDown(key); });
  return true;
}

void TFormView::Style(Gtk::Widget& widget, const TControl& control, TColor color) {
  std::string name = CssName(control);
  // The widget is named so that an id rule can target it alone.
  widget.set_name(name);
  // Rules are keyed by widget name, so a later colour for the same control replaces its earlier
  // rule.
  cssRules_[name] = "#" + name + " { background-color: " + CssColor(color) + "; }\n";
  std::string css = kFormCss;
  for (const auto& [rule, text] : cssRules_) css += text;
  // Loading replaces the provider's whole sheet, so the base rules and every control's rule are
  // written out each time.
  css_->load_from_data(css);
}

TPoint TFormView::ScreenPoint(Gtk::Widget& widget, double x, double y) {
  double windowX = x, windowY = y;
  // The point is mapped from widget to window coordinates and then offset by the window's screen
  // origin. Fractions are truncated.
  widget.translate_coordinates(window_, x, y, windowX, windowY);
  TPoint origin = ScreenOrigin(window_);
  return {origin.X + static_cast<int>(windowX), origin.Y + static_cast<int>(windowY)};
}

void TFormView::OpenMenu(TPopupMenu& menu, TPoint screenPos) {
  // Only one menu is open at a time; any earlier one is removed first.
  CloseMenu();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  for (std::size_t i = 0; i < menu.Items().size(); ++i) {
    const TMenuItem& item = *menu.Items()[i];
    if (item.IsSeparator()) {
      list->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
      continue;
    }
    auto* entry = Gtk::make_managed<Gtk::Button>(Mnemonic(item.Caption), true);
    entry->set_has_frame(false);
    entry->set_sensitive(item.Enabled);
    entry->set_tooltip_text(Plain(item.Hint));
    if (auto* label = dynamic_cast<Gtk::Label*>(entry->get_child())) label->set_xalign(0);
    // The index counts separators too, so it matches the item's position in menu.Items().
    int index = static_cast<int>(i);
    entry->signal_clicked().connect([this, &menu, index] {
      if (menu_) menu_->popdown();
      Act([&menu, index] { menu.Pick(index); });
    });
    list->append(*entry);
  }
  menu_ = Gtk::make_managed<Gtk::Popover>();
  menu_->set_child(*list);
  menu_->set_has_arrow(false);
  menu_->set_parent(*window_.get_child());
  TPoint origin = ScreenOrigin(window_);
  // The screen point is turned back into window coordinates and used as a 1x1 target.
  menu_->set_pointing_to(Gdk::Rectangle(screenPos.X - origin.X, screenPos.Y - origin.Y, 1, 1));
  menu_->set_position(Gtk::PositionType::BOTTOM);
  // A menu opens to the lower right of the point, as desktop menus do.
  menu_->set_halign(Gtk::Align::START);
  menu_->signal_closed().connect([this] {
    // The popover may not go while it emits; it goes once GTK is idle.
    menuIdle_ = Glib::signal_idle().connect([this] {
      CloseMenu();
      return false;
    });
  });
  menu_->popup();
}

void TFormView::CloseMenu() {
  if (!menu_) return;
  // menu_ is cleared before unparenting, so anything that runs during the unparent finds no menu
  // open.
  Gtk::Popover* menu = menu_;
  menu_ = nullptr;
  menu->unparent();
}

std::string TFormView::Describe() {
  std::string text;
  // The lambda takes itself as its first argument so it can recurse. Each control adds one line,
  // indented two spaces per level of depth.
  auto describe = [&](auto& self, const TControl& control, int depth) -> void {
    auto at = records_.find(&control);
    if (at == records_.end()) return;
    Gtk::Widget* widget = at->second.Widget;
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    std::string type = G_OBJECT_TYPE_NAME(widget->gobj());
    // gtkmm derives its own types from GTK's: show GTK's name.
    if (type.starts_with("gtkmm__")) type.erase(0, 7);
    line += type;
    line += " " + control.Name();
    Glib::ustring shown;
    if (auto* label = dynamic_cast<Gtk::Label*>(widget)) shown = label->get_text();
    if (auto* button = dynamic_cast<Gtk::Button*>(widget)) shown = button->get_label();
    std::string state;
    if (auto* check = dynamic_cast<Gtk::CheckButton*>(widget)) {
      shown = check->get_label();
      state = check->get_active() ? " [x]" : " [ ]";
    }
    if (auto* entry = dynamic_cast<Gtk::Entry*>(widget))
      shown = entry->get_visibility() ? entry->get_text()
                                      : Glib::ustring(entry->get_text_length(), '*');
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(widget))
      if (auto* frame = dynamic_cast<Gtk::Frame*>(overlay->get_child())) shown = frame->get_label();
    if (!shown.empty()) line += " \"" + shown + "\"";
    line += state;
    if (at->second.Note) line += at->second.Note();
    if (&control == &form_) {
      line += " \"" + window_.get_title() + "\"";
      if (!window_.get_sensitive()) line += " blocked";
    }
    line += " " + std::to_string(widget->get_width()) + "x" + std::to_string(widget->get_height());
    if (!widget->get_visible()) line += " hidden";
    if (!widget->get_sensitive()) line += " disabled";
    Gtk::Widget* focus = window_.get_focus();
    // An entry's focus sits in its inner text widget.
    Gtk::Widget* takes = at->second.Focus;
    // The focus may sit on the focus widget itself or on a widget inside it.
    if (focus && takes && (focus == takes || focus->is_ancestor(*takes))) line += " focused";
    text += line + "\n";
    for (const auto& child : control.Controls()) self(self, *child, depth + 1);
  };
  describe(describe, form_, 0);
  return text;
}

std::string TFormView::Cut() {
  std::string text;
  // Lines follow the iteration order of records_. Controls whose widgets are unmapped, such as
  // hidden ones, are skipped.
  for (const auto& [control, record] : records_) {
    Gtk::Widget* widget = record.Widget;
    if (!widget || !widget->get_mapped()) continue;
    // What the widget was given, its border and padding included (as its need is).
    Gtk::Allocation given = widget->get_allocation();
    int width = given.get_width(), height = given.get_height();
    int requestedWidth = -1, requestedHeight = -1;
    widget->get_size_request(requestedWidth, requestedHeight);
    // Need clears the size request, so the request saved above is restored right after.
    TSize need = Need(*control, width);
    widget->set_size_request(requestedWidth, requestedHeight);
    if (need.Width <= width && need.Height <= height) continue;
    // The line reads, for example, "Name needs 130x24, has 120x24" for a widget that needs 10 px
    // more width than it was given.
    text += control->Name() + " needs " + std::to_string(need.Width) + "x" +
            std::to_string(need.Height) + ", has " + std::to_string(width) + "x" +
            std::to_string(height) + "\n";
  }
  return text;
}

std::string TFormView::Places() {
  std::string text;
  for (const auto& [control, record] : records_) {
    Gtk::Widget* widget = record.Widget;
    if (!widget || !widget->get_mapped()) continue;
    TPoint at = ScreenPoint(*widget, 0, 0);
    // Each line gives the name, screen x and y, width and height, and " disabled" when the widget
    // is not sensitive.
    text += control->Name() + " " + std::to_string(at.X) + " " + std::to_string(at.Y) + " " +
            std::to_string(widget->get_width()) + " " + std::to_string(widget->get_height()) +
            (widget->is_sensitive() ? "" : " disabled") + "\n";
  }
  return text;
}

}  // namespace pelmora::gtk
