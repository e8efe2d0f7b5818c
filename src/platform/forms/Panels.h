#pragma once
// Containers and decorations: panel, group box, scroll box, splitter,
// shape, and the two labels.
#include "platform/forms/Component.h"
#include "platform/forms/Visitor.h"

namespace pelmora::forms {

enum class TBevel { bvNone, bvLowered, bvRaised };
// Edges of a panel that carry a border line (same bits as TAnchor).
using TEdgeBorders = std::uint8_t;

class TPanel : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  TBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevel bevel) { Assign(bevelOuter_, bevel, "BevelOuter"); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width) { Assign(borderWidth_, width, "BorderWidth"); }
  TEdgeBorders EdgeBorders() const { return edgeBorders_; }
  void SetEdgeBorders(TEdgeBorders edges) { Assign(edgeBorders_, edges, "EdgeBorders"); }

 private:
  TBevel bevelOuter_ = TBevel::bvRaised;
  int borderWidth_ = 0;
  TEdgeBorders edgeBorders_ = 0;
};

class TGroupBox : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
};

class TScrollBox : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
};

// A bar the user drags to share space between the controls aligned next to
// it; its own alignment says the direction (top or bottom: horizontal).
class TSplitter : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  // Least size the neighbouring control keeps.
  int MinSize() const { return minSize_; }
  void SetMinSize(int size) { Assign(minSize_, size, "MinSize"); }

 private:
  int minSize_ = 30;
};

// A filled rectangle.
class TShape : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  TColor BrushColor() const { return brushColor_; }
  void SetBrushColor(TColor color) { Assign(brushColor_, color, "BrushColor"); }

 private:
  TColor brushColor_ = clWhite;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

// Static text; its caption is the text. An auto-sized label takes the size
// its presenter measures for the text.
class TLabel : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment) { Assign(alignment_, alignment, "Alignment"); }
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout) { Assign(layout_, layout, "Layout"); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize) { Assign(autoSize_, autoSize, "AutoSize"); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap) { Assign(wordWrap_, wrap, "WordWrap"); }

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool autoSize_ = true;
  bool wordWrap_ = false;
};

// A label whose caption carries inline markup (bold, italic, colour runs
// and the like); presenters render the markup.
class TFormattedLabel : public TLabel {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
};

}  // namespace pelmora::forms
