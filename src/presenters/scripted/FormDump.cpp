/*
 * Builds the text dump of a form by walking its control tree with a visitor. TDumper writes each
 * control as one line through Line, which covers what every control shares (name, kind, caption,
 * bounds, alignment, font, state), and each Visit then appends what only that kind has. Containers
 * recurse through Children, which raises depth_ so that Indent puts two more spaces before the
 * nested lines. The form's menus, timers and image lists follow its controls, one level under the
 * form. List rows are painted into a TTextCanvas by the list's own DrawItem, so the dump shows the
 * texts and styles the list would draw.
 */
#include "presenters/scripted/FormDump.h"

#include <sstream>

#include "platform/com/WideText.h"
#include "platform/forms/Forms.h"
#include "presenters/scripted/TextCanvas.h"

namespace pelmora::scripted {

using namespace forms;

namespace {

// Looks the name up by the enum's numeric value, so the table must follow TAlign's declared order;
// the empty first entry is never printed because Line skips alNone.
const char* AlignName(TAlign align) {
  static const char* const kNames[] = {"", "top", "bottom", "left", "right", "client"};
  return kNames[static_cast<int>(align)];
}

// Each attribute starts with a space so the result can be appended straight onto a line; a font
// with no name, height 0, no style and the window text colour gives an empty string.
std::string FontText(const TFont& font) {
  std::string text;
  if (!font.Name.empty()) text += " font=" + Quote(font.Name);
  if (font.Height) text += " font-height=" + std::to_string(font.Height);
  if (font.Style & fsBold) text += " bold";
  if (font.Style & fsItalic) text += " italic";
  if (font.Style & fsUnderline) text += " underline";
  if (font.Color != clWindowText) text += " font-color=" + ColorName(font.Color);
  return text;
}

// Letters always come in the order L, T, R, B whatever order the bits were set in, so akTop|akLeft
// gives "LT"; no bits give an empty string.
std::string EdgeText(std::uint8_t edges) {
  std::string text;
  if (edges & akLeft) text += "L";
  if (edges & akTop) text += "T";
  if (edges & akRight) text += "R";
  if (edges & akBottom) text += "B";
  return text;
}

// Visitor that writes into out_; depth_ is the nesting level of the control being written, and
// form_ is the dumped form, used to mark the focused control and to leave the form's own
// visibility to Visit(TForm).
class TDumper : public IControlVisitor {
 public:
  explicit TDumper(TForm& form) : form_(form) {}

  // The text has no trailing newline, because Indent writes a newline only before each line after
  // the first.
  std::string Take() { return out_.str(); }

  // The form always states visible or hidden, since Line leaves "hidden" out for the form itself.
  void Visit(TForm& form) override {
    Line(form, "form");
    if (form.ClientSized()) out_ << " client";
    out_ << " border=" << BorderName(form.BorderStyle());
    if (form.BorderIcons() & biSystemMenu) out_ << " system-menu";
    if (form.BorderIcons() & biMinimize) out_ << " minimize";
    if (form.BorderIcons() & biMaximize) out_ << " maximize";
    // Indexed by the TPosition value; the empty entry belongs to poDesigned, which is not printed.
    static const char* const kPositions[] = {"", "screen-center", "desktop-center", "owner-center"};
    if (form.Position() != TPosition::poDesigned)
      out_ << " " << kPositions[static_cast<int>(form.Position())];
    if (form.KeyPreview()) out_ << " key-preview";
    if (form.ToolWindow()) out_ << " tool-window";
    if (form.Modal()) out_ << " modal";
    out_ << (form.Visible() ? " visible" : " hidden");
    Children(form);
    // Components are listed after every control and at depth_ + 1, which is one level under the
    // form because depth_ is 0 here.
    for (const auto& component : form.Components()) Component(*component);
  }
  void Visit(TPanel& panel) override {
    Line(panel, "panel");
    // A raised outer bevel is the default and prints nothing; bvNone prints "no-bevel" and any
    // other value "lowered".
    if (panel.BevelOuter() != TBevel::bvRaised)
      out_ << (panel.BevelOuter() == TBevel::bvNone ? " no-bevel" : " lowered");
    if (panel.BorderWidth()) out_ << " border-width=" << panel.BorderWidth();
    if (panel.EdgeBorders()) out_ << " edges=" << EdgeText(panel.EdgeBorders());
    Children(panel);
  }
  void Visit(TGroupBox& box) override {
    Line(box, "groupbox");
    Children(box);
  }
  void Visit(TScrollBox& box) override {
    Line(box, "scrollbox");
    Children(box);
  }
  void Visit(TSplitter& splitter) override {
    Line(splitter, "splitter");
    out_ << " min-size=" << splitter.MinSize();
  }
  void Visit(TShape& shape) override {
    Line(shape, "shape");
    out_ << " brush=" << ColorName(shape.BrushColor());
  }
  void Visit(TLabel& label) override { LabelLine(label, "label"); }
  void Visit(TFormattedLabel& label) override { LabelLine(label, "formatted-label"); }
  void Visit(TEdit& edit) override {
    Line(edit, "edit");
    out_ << " text=" << Quote(edit.DisplayText());
    if (edit.PasswordChar()) out_ << " password";
    if (edit.ReadOnly()) out_ << " read-only";
  }
  void Visit(TMemo& memo) override {
    Line(memo, "memo");
    if (memo.ReadOnly()) out_ << " read-only";
    // The entries carry their own leading space, so index 0 adds nothing to the line.
    static const char* const kBars[] = {"", " scroll=h", " scroll=v", " scroll=both"};
    out_ << kBars[static_cast<int>(memo.ScrollBars())];
    out_ << " text=" << Quote(memo.Text());
  }
  void Visit(TButton& button) override {
    Line(button, "button");
    if (button.Default()) out_ << " default";
    if (button.Cancel()) out_ << " cancel";
    if (button.ModalResult() != mrNone) out_ << " result=" << ModalResultName(button.ModalResult());
  }
  void Visit(TCheckBox& box) override {
    Line(box, "checkbox");
    out_ << (box.Checked() ? " [x]" : " [ ]");
  }
  void Visit(TRadioButton& radio) override {
    Line(radio, "radio");
    out_ << (radio.Checked() ? " (o)" : " ( )");
  }
  // Each row gets a fresh canvas so no text carries over between rows. Only the ItemIndex row is
  // selected, and it is also focused when the list is the form's active control; for example with
  // ItemIndex 1 in a focused list, row 1 gets odSelected|odFocused and prints "> 1: ...".
  void Visit(TListBox& list) override {
    Line(list, "listbox");
    if (list.Style() == TListBoxStyle::lbOwnerDrawFixed) out_ << " owner-drawn";
    out_ << " row-height=" << list.ItemHeight();
    if (list.Sorted()) out_ << " sorted";
    if (!list.BorderVisible()) out_ << " no-border";
    out_ << " index=" << list.ItemIndex();
    for (int i = 0; i < list.Items().Count(); ++i) {
      TTextCanvas canvas;
      TOwnerDrawState state = 0;
      if (i == list.ItemIndex()) state = odSelected;
      if (state && form_.ActiveControl() == &list) state |= odFocused;
      list.DrawItem(i, canvas, list.ItemRect(i), state);
      // Rows sit one level below the list line; a selected row is described against the highlight
      // text colour, so its colour is printed only when it differs from that.
      Indent(depth_ + 1) << (state ? "> " : "  ") << i << ": "
                         << canvas.Describe(state ? clHighlightText : clWindowText);
    }
  }
  void Visit(TComboBox& combo) override {
    Line(combo, "combobox");
    if (combo.Style() == TComboBoxStyle::csDropDownList) out_ << " drop-down-list";
    out_ << " rows=" << combo.DropDownCount();
    out_ << " index=" << combo.ItemIndex() << " text=" << Quote(combo.Text());
    // Combo items are written from their texts, not drawn, so unlike list rows no styles appear.
    for (int i = 0; i < combo.Items().Count(); ++i)
      Indent(depth_ + 1) << (i == combo.ItemIndex() ? "> " : "  ") << i << ": "
                         << Quote(combo.Items()[i].Text);
  }
  void Visit(TImage& image) override {
    Line(image, "image");
    if (image.Center()) out_ << " center";
    if (image.Stretch()) out_ << " stretch";
    const TBitmap& picture = image.Picture();
    if (picture.Empty()) {
      out_ << " empty";
    } else {
      // A picture without a name shows as "unnamed" together with its size.
      out_ << " picture=" << (picture.Name.empty() ? "unnamed" : picture.Name) << " "
           << picture.Width << "x" << picture.Height;
    }
  }
  // Runs the box's own Paint into a text canvas and reports what it recorded; nothing is appended
  // when the canvas recorded nothing.
  void Visit(TPaintBox& box) override {
    Line(box, "paintbox");
    TTextCanvas canvas;
    box.Paint(canvas);
    if (!canvas.Texts().empty()) out_ << " paints " << canvas.Describe(clWindowText);
  }
  void Visit(TToolBar& bar) override {
    Line(bar, "toolbar");
    out_ << " button-width=" << bar.ButtonWidth();
    if (bar.Flat()) out_ << " flat";
    if (bar.List()) out_ << " list";
    if (bar.ShowCaptions()) out_ << " captions";
    if (bar.AutoSize()) out_ << " auto-size";
    if (bar.Images()) out_ << " images=" << bar.Images()->Name();
    if (bar.HotImages()) out_ << " hot-images=" << bar.HotImages()->Name();
    Children(bar);
  }
  void Visit(TToolButton& button) override {
    Line(button, "toolbutton");
    static const char* const kStyles[] = {"", " check", " drop-down", " separator"};
    // Indexed by the button style's value; the empty first entry adds nothing, and the others
    // carry their own leading space.
    out_ << kStyles[static_cast<int>(button.Style())];
    out_ << " image=" << button.ImageIndex() << " tag=" << button.Tag;
    if (button.Down()) out_ << " down";
    if (button.DropdownMenu()) out_ << " menu=" << button.DropdownMenu()->Name();
  }

 private:
  // Relies on TFormBorderStyle's declared order matching this table.
  static const char* BorderName(TFormBorderStyle style) {
    static const char* const kNames[] = {"none", "single", "sizeable", "dialog", "tool"};
    return kNames[static_cast<int>(style)];
  }

  // Writes a newline before every line but the first, then two spaces per level, and returns the
  // stream so callers chain the rest of the line onto it.
  std::ostream& Indent(int depth) {
    if (out_.tellp() > 0) out_ << "\n";
    return out_ << std::string(static_cast<std::size_t>(depth) * 2, ' ');
  }

  // Every control's line starts here and prints only what differs from the default; bounds are
  // left out when all four are zero, and for example Left 8, Top 16, Width 75, Height 25 give " at
  // 8,16 75x25".
  void Line(TControl& control, const char* kind) {
    Indent(depth_) << control.Name() << ": " << kind;
    if (!control.Caption().empty()) out_ << " " << Quote(control.Caption());
    const TRect& b = control.Bounds();
    if (b.Left || b.Top || b.Width || b.Height)
      out_ << " at " << b.Left << "," << b.Top << " " << b.Width << "x" << b.Height;
    if (control.MinWidth() || control.MinHeight())
      out_ << " min " << control.MinWidth() << "x" << control.MinHeight();
    if (control.Align() != TAlign::alNone) out_ << " align=" << AlignName(control.Align());
    if (control.Anchors() != kDefaultAnchors) out_ << " anchors=" << EdgeText(control.Anchors());
    if (control.Color() != clDefault) out_ << " color=" << ColorName(control.Color());
    out_ << FontText(control.Font());
    if (control.HandPointer()) out_ << " hand";
    // The form's own visibility is written by Visit(TForm), so it is left out here.
    if (&control != &form_ && !control.Visible()) out_ << " hidden";
    if (!control.Enabled()) out_ << " disabled";
    if (form_.ActiveControl() == &control) out_ << " focused";
    if (!control.Hint().empty()) out_ << " hint=" << Quote(control.Hint());
    if (control.PopupMenu()) out_ << " popup=" << control.PopupMenu()->Name();
  }

  // Shared by both label kinds; the empty first entries in kAlign and kLayout belong to the
  // default alignment and layout, which print nothing.
  void LabelLine(TLabel& label, const char* kind) {
    Line(label, kind);
    static const char* const kAlign[] = {"", " right", " center"};
    static const char* const kLayout[] = {"", " middle", " bottom"};
    out_ << kAlign[static_cast<int>(label.Alignment())]
         << kLayout[static_cast<int>(label.Layout())];
    if (!label.AutoSize()) out_ << " fixed-size";
    if (label.WordWrap()) out_ << " wrap";
  }

  // depth_ is raised only while the children are visited, so their lines indent one level further
  // and later siblings of the parent go back to its level.
  void Children(TControl& parent) {
    ++depth_;
    for (const auto& child : parent.Controls()) child->Accept(*this);
    --depth_;
  }

  // Only popup menus, timers and image lists are written; any other component adds nothing. Menu
  // entries sit one level below their menu's line.
  void Component(TComponent& component) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(&component)) {
      Indent(depth_ + 1) << menu->Name() << ": menu";
      for (const auto& item : menu->Items()) {
        Indent(depth_ + 2) << Quote(item->Caption);
        if (!item->Enabled) out_ << " disabled";
      }
    } else if (auto* timer = dynamic_cast<TTimer*>(&component)) {
      Indent(depth_ + 1) << timer->Name() << ": timer " << timer->Interval().count() << "ms"
                         << (timer->Enabled() ? "" : " disabled");
    } else if (auto* images = dynamic_cast<TImageList*>(&component)) {
      Indent(depth_ + 1) << images->Name() << ": images " << images->Width() << "x"
                         << images->Height() << " count=" << images->Count();
    }
  }

  TForm& form_;
  std::ostringstream out_;
  int depth_ = 0;
};

}  // namespace

// Adds the final newline that Take leaves out, so the dump ends with one.
std::string DumpForm(TForm& form) {
  TDumper dumper(form);
  form.Accept(dumper);
  return dumper.Take() + "\n";
}

}  // namespace pelmora::scripted
