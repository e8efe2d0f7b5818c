#pragma once
// A row of tool buttons showing pictures of two image lists (normal and
// under the mouse).
#include "platform/forms/Component.h"
#include "platform/forms/Visitor.h"

namespace pelmora::forms {

class TImageList;
class TPopupMenu;

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator };

class TToolButton : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style) { Assign(style_, style, "Style"); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { Assign(imageIndex_, index, "ImageIndex"); }
  // Pressed state of a check button.
  bool Down() const { return down_; }
  void SetDown(bool down) { Assign(down_, down, "Down"); }
  // The menu of a drop-down button.
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* menu) { dropdownMenu_ = menu; }

  // A check button toggles its pressed state before OnClick.
  bool Click() override;

 private:
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
  int imageIndex_ = -1;
  bool down_ = false;
  TPopupMenu* dropdownMenu_ = nullptr;
};

class TToolBar : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images) { Assign(images_, images, "Images"); }
  TImageList* HotImages() const { return hotImages_; }
  void SetHotImages(TImageList* images) { Assign(hotImages_, images, "HotImages"); }
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int width) { Assign(buttonWidth_, width, "ButtonWidth"); }
  bool Flat() const { return flat_; }
  void SetFlat(bool flat) { Assign(flat_, flat, "Flat"); }
  // Captions beside the pictures rather than under them.
  bool List() const { return list_; }
  void SetList(bool list) { Assign(list_, list, "List"); }
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool show) { Assign(showCaptions_, show, "ShowCaptions"); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize) { Assign(autoSize_, autoSize, "AutoSize"); }

  int ButtonCount() const { return static_cast<int>(Controls().size()); }
  TToolButton& Button(int position) const;

 private:
  TImageList* images_ = nullptr;
  TImageList* hotImages_ = nullptr;
  int buttonWidth_ = 23;
  bool flat_ = false;
  bool list_ = false;
  bool showCaptions_ = false;
  bool autoSize_ = false;
};

}  // namespace pelmora::forms
