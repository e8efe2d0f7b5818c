/*
 * Declares the double-dispatch interface for controls. Each control's Accept calls
 * visitor.Visit(*this), and overload resolution on the static type picks the matching Visit, so a
 * presenter gets the exact kind without casts. Forward declarations keep this header free of the
 * control headers.
 */
#pragma once
// One visit per kind of control, so a presenter maps every control onto its
// own widget (or text) without guessing types.
namespace pelmora::forms {

class TForm;
class TPanel;
class TGroupBox;
class TScrollBox;
class TSplitter;
class TShape;
class TLabel;
class TFormattedLabel;
class TEdit;
class TMemo;
class TButton;
class TCheckBox;
class TRadioButton;
class TListBox;
class TComboBox;
class TImage;
class TPaintBox;
class TToolBar;
class TToolButton;

// A new control kind needs its own pure Visit here, which every visitor must then implement. A
// subclass such as TFormattedLabel reaches its own overload only because it overrides Accept.
class IControlVisitor {
 public:
  virtual ~IControlVisitor() = default;
  virtual void Visit(TForm& control) = 0;
  virtual void Visit(TPanel& control) = 0;
  virtual void Visit(TGroupBox& control) = 0;
  virtual void Visit(TScrollBox& control) = 0;
  virtual void Visit(TSplitter& control) = 0;
  virtual void Visit(TShape& control) = 0;
  virtual void Visit(TLabel& control) = 0;
  virtual void Visit(TFormattedLabel& control) = 0;
  virtual void Visit(TEdit& control) = 0;
  virtual void Visit(TMemo& control) = 0;
  virtual void Visit(TButton& control) = 0;
  virtual void Visit(TCheckBox& control) = 0;
  virtual void Visit(TRadioButton& control) = 0;
  virtual void Visit(TListBox& control) = 0;
  virtual void Visit(TComboBox& control) = 0;
  virtual void Visit(TImage& control) = 0;
  virtual void Visit(TPaintBox& control) = 0;
  virtual void Visit(TToolBar& control) = 0;
  virtual void Visit(TToolButton& control) = 0;
};

}  // namespace pelmora::forms
